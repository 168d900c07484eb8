#include "src/framework/ImgLabelCenter.hpp"

#include "engine/core/GameObject.hpp"

void ImgLabelCenter::Update()
{
    zb::Sprite* sprite = m_sprite.get();
    zb::Label* label = m_label.get();
    if (!sprite || !label) return;
    // The widths add as integers first, as the layout rounds them.
    const int widths = sprite->width() + label->width();
    zb::Vector3 p = transform().localPosition();
    p.x = -(static_cast<float>(widths) + m_geb) / 2.0f;
    transform().SetLocalPosition(p);
}
