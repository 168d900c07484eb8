#pragma once
// A button's background sprite and caption, both authored.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"

class QVButton : public zb::Component {
    ZB_COMPONENT(QVButton)
public:
    zb::Ref<zb::Sprite> bg;
    zb::Ref<zb::Label> label;

    // The caption; nothing happens without a label.
    void SetText(const std::string& text)
    {
        if (zb::Label* l = label.get()) l->SetText(text);
    }

    void VisitRefs(const zb::RefVisitor& v) override
    {
        v(bg);
        v(label);
    }
};
