#pragma once
// Where frames come from and go to: a window (SDL) or nothing (headless). The game cannot tell
// which one runs.
namespace zb {

class Engine;

class Backend {
public:
    virtual ~Backend() = default;
    // Moves window and input events into the engine; false when the player closed the window.
    virtual bool PumpEvents(Engine& engine) = 0;
    // Real seconds since the previous frame (headless: a fixed 1/60).
    virtual double FrameSeconds() = 0;
    // Draws the finished frame (and runs the immediate-mode GUI).
    virtual void Present(Engine& engine) = 0;
    virtual bool headless() const = 0;
    // Whether the last Present put a new picture on screen: false when the picture would have
    // been the one already shown, and nothing was drawn.
    virtual bool presentedNewPicture() const { return true; }
    // Waits until seconds after the start of the frame, and at least until the display's next
    // frame, returning early when input (or any window event) comes.
    virtual void WaitForInput(double /*seconds*/) {}
    // Uploads the next part of the sprite sheet to the drawer, read from its file a band of rows
    // at a time (a loading screen calls it every frame); true once it is all there, or when this
    // backend takes the sheet whole at its first draw (one that draws nothing, or a build that
    // cannot read it in bands).
    virtual bool UploadSpriteSheetPart() { return true; }
};

// No window: fixed frame time, nothing drawn except the immediate-mode GUI pass.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double frameSeconds = 1.0 / 60.0) : m_frameSeconds(frameSeconds) {}
    bool PumpEvents(Engine&) override { return true; }
    double FrameSeconds() override { return m_frameSeconds; }
    void Present(Engine& engine) override;
    bool headless() const override { return true; }

private:
    double m_frameSeconds;
};

}  // namespace zb
