#pragma once
// A short message over the whole game ("Copied to the clipboard", "Not enough coins"): a navy
// card with one line of text near the bottom of the screen, above every panel, that stays a
// moment and fades away. It runs on real time, so it fades while the game is paused too.
//
//   ToastNotice::Show("Copied to the clipboard");
//
// The notice builds its own widgets under the UI root the first time it is asked for, so any
// part of the game can call Show without a scene reference. A new message replaces the one on
// screen and starts the time over. Without a UI root (the app is shutting down) nothing shows.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace zb {
class Label;
class Panel;
}  // namespace zb

class ToastNotice : public zb::Component {
    ZB_COMPONENT(ToastNotice)
public:
    static constexpr float SHOW_SECONDS = 1.6f;  // fully visible
    static constexpr float FADE_SECONDS = 0.5f;  // then fading out
    static constexpr int DEPTH = 1 << 19;        // above every panel the game authors

    // Shows the text (replacing any notice on screen); returns the notice, or nullptr without a UI root.
    static ToastNotice* Show(const std::string& text);
    // Shows the text unless another notice is on screen, which stays (a failed save outranks a
    // failed replay written in the same frame); nullptr only without a UI root.
    static ToastNotice* ShowUnlessBusy(const std::string& text);
    // The notice of the running scene, or nullptr before the first Show.
    static ToastNotice* Current();

    bool showing() const;
    const std::string& text() const;
    // The alpha drawn now: 1 while shown, falling to 0 over the fade.
    float alpha() const;

    void Update() override;
    void VisitRefs(const zb::RefVisitor& v) override;

private:
    static ToastNotice* Build();
    void Begin(const std::string& text);  // shows text from the start of its time

    zb::Ref<zb::Panel> m_panel;
    zb::Ref<zb::Label> m_label;
    float m_elapsed = 0;
};
