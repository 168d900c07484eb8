#pragma once
// The screen switcher: the six panels of the scene, one shown at a time. It also starts a saved
// game straight away on launch, shows the version, keeps the title's pictures of the chosen ball
// skin and background current, lights the title's two new-item badges, and tells the player
// when progress could not be saved.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"
#include "src/framework/Singleton.hpp"

namespace zb {
class Label;
class Sprite;
class TweenAlpha;
}  // namespace zb

class GameMode : public Singleton<GameMode> {
    ZB_COMPONENT(GameMode)
public:
    // The index of a panel in m_mode.
    enum SCENEMODE : int32_t { TITLE = 0, GAME = 1, GAME_END = 2, BALL_CHANGE = 3, GACHA = 4, BG_CHANGE = 5, MAX = 6 };

    // The title's badges, each tween on the badge object it fades in: 0 ball skins, 1 backgrounds.
    std::array<zb::Ref<zb::TweenAlpha>, 2> m_new;
    std::array<zb::Ref<zb::GameObject>, MAX> m_mode;  // the panels, by SCENEMODE
    zb::Ref<zb::Label> m_ver;
    zb::Ref<zb::GameObject> m_best;  // the title's best score, once there is one
    zb::Ref<zb::Label> m_bestText;
    zb::Ref<zb::Sprite> m_mainSprite;    // the chosen ball skin on the title
    zb::Ref<zb::Sprite> m_mainSpriteBG;  // the chosen background on the title
    // Item numbers last shown by the two pictures; -10 so that the first frame sets both.
    int32_t ballInfoIndexBuf = -10;
    int32_t m_shownBest = -1;
    int32_t bgInfoIndexBuf = -10;

    void AllClose();
    // Shows one panel (after AllClose); out-of-range modes show nothing.
    void Show(SCENEMODE mode);

    void OnButtonPlay();
    void OnButtonChange();
    void OnButtonBgChange();
    void OnButtonGoTitle();

    // Whether any item of the list carries a new mark; false without a list.
    static bool CheckNew(const std::vector<int32_t>* list);
    // Clears every mark and asks for the save to be written three frames later.
    static void ClearNewData(std::vector<int32_t>& list);
    void CheckNewButton();

    // Told by the save data when progress stops reaching the disk.
    static constexpr const char* SAVE_FAILED_TEXT = "Progress could not be saved";

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void RefreshBadge(zb::TweenAlpha* badge, const std::vector<int32_t>& marks);
};
