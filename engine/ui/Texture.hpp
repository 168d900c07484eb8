#pragma once
// A widget showing a whole texture (a screenshot, a picture made at run time), stretched to
// the widget's size.
#include <memory>

#include "engine/render/Texture2D.hpp"
#include "engine/ui/Widget.hpp"

namespace zb {

class Texture : public Widget {
    ZB_COMPONENT(Texture)
public:
    Kind kind() const override { return Kind::Texture; }
    void SetTexture(std::shared_ptr<Texture2D> texture) { m_texture = std::move(texture); }
    std::shared_ptr<Texture2D> texture() const { return m_texture; }
    // Size becomes the texture's size.
    void MakePixelPerfect()
    {
        if (m_texture) SetDimensions(m_texture->width(), m_texture->height());
    }

private:
    std::shared_ptr<Texture2D> m_texture;
};

}  // namespace zb
