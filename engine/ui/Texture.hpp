#pragma once
// A widget showing a whole texture (a screenshot, a picture made at run time), stretched to
// the widget's size. Its fill amount (0 to 1) shows only that share of it from the left, cut
// rather than squeezed: a progress bar's fill.
#include <memory>

#include "engine/media/Texture2D.hpp"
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

    float fillAmount() const { return m_fillAmount; }
    // Clamped to 0..1; anything else (NaN) reads as 0.
    void SetFillAmount(float amount) { m_fillAmount = amount > 0 ? (amount < 1 ? amount : 1) : 0; }

private:
    std::shared_ptr<Texture2D> m_texture;
    float m_fillAmount = 1;
};

}  // namespace zb
