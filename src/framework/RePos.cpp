/*
 * Measures the target, turns its width, pivot and the chosen side into an x offset, and moves this
 * object to the target's local position plus that offset. The result depends on the target and the
 * settings, not on where this object stood, so running it every frame does not make it drift.
 */
#include "src/framework/RePos.hpp"

#include "engine/core/OperationTable.hpp"

#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/Texture.hpp"

namespace {

template <class W>
int ScaledWidth(const zb::GameObject& target)
{
    const W* widget = target.GetComponent<W>();
    if (!widget) return 0;
    // A width of 101 at scale 0.5 gives 50.5, which becomes 50.
    return static_cast<int>(static_cast<float>(widget->width()) * target.transform().localScale().x);
}

}  // namespace

void RePos::fun()
{
    zb::GameObject* target = m_target.get();
    if (!target) return;

    int w = 0;
    switch (m_objType) {
        case ObjType::LABEL: {
            const zb::Label* label = target->GetComponent<zb::Label>();
            // A label's width is used as it is, without the scale applied to sprites and textures.
            w = label ? label->width() : 0;
            break;
        }
        case ObjType::SPRITE:
            w = ScaledWidth<zb::Sprite>(*target);
            break;
        case ObjType::TEXTURE:
            w = ScaledWidth<zb::Texture>(*target);
            break;
        default:
            return;
    }
    if (m_dir != Dir::LEFT && m_dir != Dir::RIGHT) return;

    const zb::Widget* widget = target->GetComponent<zb::Widget>();
    const zb::Widget::Pivot pivot = widget ? widget->pivot() : zb::Widget::Pivot::Center;
    const bool left = m_dir == Dir::LEFT;
    float x = 0;
    switch (pivot) {
        case zb::Widget::Pivot::Left:
            x = left ? -pos : pos + static_cast<float>(w);
            break;
        case zb::Widget::Pivot::Center: {
            // With w = 101 and pos = 10, half is 50, so RIGHT gives 60 and LEFT gives -40.
            const int half = w / 2;  // whole units, truncated toward zero, as the layouts expect
            x = left ? pos - static_cast<float>(half) : pos + static_cast<float>(half);
        } break;
        case zb::Widget::Pivot::Right:
            x = left ? pos - static_cast<float>(w) : pos;
            break;
        default:
            return;
    }
    // Starting from the target's position also copies its y and z. The value is read in the
    // target's parent space and written in this object's, so the two line up when those spaces
    // match.
    zb::Vector3 p = target->transform().localPosition();
    p.x += x;
    transform().SetLocalPosition(p);
}

const zb::OperationTable& RePos::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<RePos>({
        {"fun", &RePos::fun},
    });
    return table;
}
