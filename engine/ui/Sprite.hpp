#pragma once
// A widget showing one sprite of the UI atlas by name. Sliced sprites keep their border insets
// unstretched and stretch the middle, so one small frame makes buttons of any size.
#include <cstdint>
#include <string>

#include "engine/ui/Widget.hpp"

namespace zb {

class Atlas;
struct AtlasSprite;

class Sprite : public Widget {
    ZB_COMPONENT(Sprite)
public:
    Kind kind() const override { return Kind::Sprite; }
    enum class Type { Simple, Sliced };

    const std::string& spriteName() const { return m_spriteName; }
    void SetSpriteName(std::string name)
    {
        m_spriteName = std::move(name);
        m_found = nullptr;
    }
    // Size becomes the atlas sprite's size; nothing changes for an unknown name.
    void MakePixelPerfect();
    bool HasSprite() const;
    const AtlasSprite* atlasSprite() const;
    Type type() const { return m_type; }
    void SetType(Type t) { m_type = t; }

private:
    std::string m_spriteName;
    Type m_type = Type::Simple;
    // The last lookup of the name, good while the atlas and its serial are the same: drawing
    // asks for every sprite every frame.
    mutable const AtlasSprite* m_found = nullptr;
    mutable const Atlas* m_foundIn = nullptr;
    mutable std::uint64_t m_foundSerial = 0;
};

}  // namespace zb
