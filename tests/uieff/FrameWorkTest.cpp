// The application root: start objects, the screen kept awake, the log switched off, and the
// effect player stepped once every frame even when a second root comes along.
#include "engine/core/Engine.hpp"
#include "src/framework/FrameWork.hpp"
#include "tests/uieff/EffectFixture.hpp"

using zb::GameObject;

TEST_F(EffectFixture, FrameWorkShowsItsStartObjectsSwitchesTheLogOffAndStepsThePlayer)
{
    GameObject* shown = GameObject::Create("Shown");
    shown->SetActive(false);
    GameObject* gone = GameObject::Create("Gone");
    const zb::Ref<GameObject> goneRef(gone);
    GameObject::DestroyImmediate(gone);
    GameObject* rootObject = GameObject::Create("Root");
    rootObject->SetActive(false);
    rootObject->AddComponent<FrameWork>()->m_startOnObject = {nullptr, shown, goneRef};
    rootObject->SetActive(true);
    EXPECT_TRUE(shown->activeSelf()) << "present entries are shown when the root is created";
    EXPECT_EQ(rootObject->scene(), &engine.persistentScene()) << "kept across scene loads";
    GameObject::Create("Second")->AddComponent<FrameWork>();  // as a scene loaded again would bring

    engine.StepFrame(1.0 / 60);
    EXPECT_EQ(engine.sleepTimeout(), -1);
    zb::Log::Warning("after start");
    EXPECT_TRUE(log.empty()) << "the log is off after start";
    EXPECT_FALSE(UIEffAllSaveData::Get()->_Save_list.empty()) << "the packed scripts were read";

    // One step a frame: three immediate actions take three frames and the fourth ends the player.
    Play({Entry("Shown", {Act(Code::NONE_ACTION), Act(Code::NONE_ACTION), Act(Code::INACTIVE_ACTION)})});
    for (int frame = 1; frame <= 4; ++frame) {
        engine.StepFrame(1.0 / 60);
        EXPECT_EQ(shown->activeSelf(), frame < 3) << "frame " << frame;
        EXPECT_EQ(running(), frame < 4 ? 1u : 0u) << "frame " << frame;
    }
    zb::Log::SetEnabled(true);
}
