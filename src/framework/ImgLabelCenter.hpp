#pragma once
// Keeps an icon-and-text pair centred on its parent: every frame the object moves left by half
// of (icon width + text width + gap), so the pair stays centred as the text changes.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"

class ImgLabelCenter : public zb::Component {
    ZB_COMPONENT(ImgLabelCenter)
public:
    zb::Ref<zb::Sprite> m_sprite;
    zb::Ref<zb::Label> m_label;
    float m_geb = 0;  // extra gap between icon and text, widget units

    void Update() override;

    void VisitRefs(const zb::RefVisitor& v) override
    {
        v(m_sprite);
        v(m_label);
    }
};
