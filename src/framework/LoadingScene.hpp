#pragma once
// Moving from one scene to another through the loading scene: SetLoadingScene names the next
// scene and the least time the loading screen stays, and switches to the scene "LoadingScene"
// at once. There a LoadingScene object loads the next scene in the background while its bar
// fills, and lets the engine switch to it only when it is loaded, the time is over and the bar
// is full.
//
// The bar eases towards the load's progress (lerp with a timer that restarts each time the bar
// catches up); once the load has reached 0.9 and the time is over, it eases to full within one
// second of the timer, and the switch happens on the frame it reads exactly 1. Without a bar the
// switch happens on the first frame both hold.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace zb {
class Texture;
struct AsyncOperation;
}  // namespace zb

class LoadingScene : public zb::Component {
    ZB_COMPONENT(LoadingScene)
public:
    static constexpr const char* LOADING_SCENE_NAME = "LoadingScene";

    zb::Ref<zb::Texture> progressBar;  // the bar, filled from the left; may be absent (authored)
    // Class-level, for the whole run: the scene to load next ("" at start) and the seconds the
    // loading screen still has to stay (1 at start). The countdown runs while loading and is not
    // restored: a second load without a new SetLoadingScene has no least time.
    static std::string sceneName;
    static float waitTime;

    // Stores both, clears every registration of the event bus and switches to "LoadingScene"
    // (at the end of the frame when called from a component).
    static void SetLoadingScene(const std::string& name, float waitTimeValue);

    // The background load under way (nothing before it starts or when it could not start).
    const std::shared_ptr<zb::AsyncOperation>& loadOperation() const { return m_operation; }

    void Start() override;
    void VisitRefs(const zb::RefVisitor& v) override { v(progressBar); }

private:
    // A name that names no scene leaves the loading screen where it is, with an alert: a line
    // written even when the game has switched its log off, since nothing else would say why.
    zb::Routine LoadScene();
    std::shared_ptr<zb::AsyncOperation> m_operation;
};
