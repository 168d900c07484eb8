#pragma once
// A part of the engine that runs at fixed points of the frame (physics, tweens, drawing).
// The frame: input, fixed steps (components' FixedUpdate, then every system's FixedStep: the
// physics steps and delivers its queued contacts), components' Update, coroutines, every
// system's Update (tweens), LateUpdate of components then of systems, deferred destroys, drawing.
namespace zb {

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    // Whether the coming frames will change the picture with no input (a tween plays, a body
    // moves): a window that found nothing changed keeps the display's pace instead of resting.
    virtual bool Busy() const { return false; }
};

}  // namespace zb
