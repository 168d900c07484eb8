#pragma once
// Places its object beside a target widget, on its left or right, when created and every
// frame, so a badge or icon follows a label whose text changes width.
//
// Offset x from the target's local position, by the target widget's pivot (w = its width):
//              LEFT          RIGHT
//   left       -pos          pos + w
//   centre     pos - w/2     pos + w/2
//   right      pos - w       pos
// w/2 is an integer division. A sprite's or texture's width is scaled by the target's local x
// scale (truncated). A target without a widget counts as width 0 with the centre row; any
// other pivot, or a direction other than LEFT or RIGHT, leaves the object where it is.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

class RePos : public zb::Component {
    ZB_COMPONENT(RePos)
public:
    const zb::OperationTable& Operations() const override;
    enum class Dir { NONE = 0, LEFT = 1, RIGHT = 2, CENTER = 3, TOP = 4, BOTTOM = 5 };
    enum class ObjType { NONE = 0, LABEL = 1, SPRITE = 2, TEXTURE = 3 };

    Dir m_dir = Dir::NONE;
    ObjType m_objType = ObjType::NONE;
    zb::Ref<zb::GameObject> m_target;
    float pos = 0;  // horizontal distance term, widget units

    void fun();

    void Awake() override { fun(); }
    void Update() override { fun(); }
    void VisitRefs(const zb::RefVisitor& v) override { v(m_target); }
};
