#pragma once
// A widget showing one sprite of the UI atlas by name. Sliced sprites keep their border insets
// unstretched and stretch the middle, so one small frame makes buttons of any size.
#include <string>

#include "engine/ui/Widget.hpp"

namespace zb {

struct AtlasSprite;

class Sprite : public Widget {
    ZB_COMPONENT(Sprite)
public:
    enum class Type { Simple, Sliced };

    const std::string& spriteName() const { return m_spriteName; }
    void SetSpriteName(std::string name) { m_spriteName = std::move(name); }
    // Size becomes the atlas sprite's size; nothing changes for an unknown name.
    void MakePixelPerfect();
    bool HasSprite() const;
    const AtlasSprite* atlasSprite() const;
    Type type() const { return m_type; }
    void SetType(Type t) { m_type = t; }

private:
    std::string m_spriteName;
    Type m_type = Type::Simple;
};

}  // namespace zb
