#pragma once
// Drives the animator on its own object by trigger names (the draw animation derives from it).
// Every operation is safe without an animator: it then does nothing and answers false.
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

class QVAni : public zb::Component {
    ZB_COMPONENT(QVAni)
public:
    zb::Ref<zb::Animator> animator;  // authored, else found by FindAnimation
    std::string lastPlayName;

    // Takes the animator of the same object when none is set; logs "animator is null!" when
    // there is none.
    void FindAnimation();
    void Play(const std::string& trigerName);
    void ResetTriger(const std::string& trigerName);
    // Whether layer 0 is in the state of that name.
    bool GetAniName(const std::string& name) const;
    // Reads the current state and answers true.
    bool GetState(const std::string& trigetName) const;
    // Whether the current state's clip has played to its end (once through, for a looping clip);
    // the name is not consulted. False without an animator or a state.
    bool CheckAniEnd(const std::string& name) const;

    void VisitRefs(const zb::RefVisitor& v) override { v(animator); }
    const zb::OperationTable& Operations() const override;
};
