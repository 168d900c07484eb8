// The two pooled effects of the field: the burst of a broken block, and the bomb's blast of two
// beams (tagged "bomb") that open across the bomb's row and column.
#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/TweenColor.hpp"
#include "engine/ui/TweenPosition.hpp"
#include "engine/ui/TweenScale.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/game/BackPool.hpp"
#include "src/game/bombEff.hpp"

namespace play {

zb::GameObject* BuildBreakTemplate()
{
    zb::GameObject* root = zb::GameObject::CreateTemplate("BreakFx");
    AddSprite(root, "glow", 120, 120, DEPTH_EFFECT, Rgb(255, 201, 40));
    auto* fade = root->AddComponent<zb::TweenColor>();
    fade->from = Rgb(255, 230, 150, 255);
    fade->to = Rgb(255, 120, 60, 0);
    fade->duration = 0.5f;
    fade->SetEnabled(false);
    // Chips of the block fly out of the flash (tinted in the block's colour at each break); they
    // leave with it when it goes back to its pool.
    const zb::Vector2 chips[] = {{-70, 40}, {60, 62}, {-52, -60}, {74, -36}, {0, 80}, {-10, -78}, {84, 14}, {-86, -6}};
    for (zb::Vector2 at : chips) {
        zb::GameObject* chip = SpriteNode("Chip", root, {0, 0}, "particle", 16, 16, DEPTH_EFFECT, Rgb(255, 159, 28));
        auto* fly = chip->AddComponent<zb::TweenPosition>();
        fly->from = {0, 0, 0};
        fly->to = {at.x, at.y, 0};
        fly->duration = 0.4f;
        fly->method = zb::Tween::Method::EaseOut;
        fly->SetEnabled(false);
    }
    auto* back = root->AddComponent<BackPool>();
    back->m_ta = fade;
    root->SetActive(false);
    return root;
}

zb::GameObject* BuildBombTemplate()
{
    // Beam lengths span the field: 940 high for the column (the lines at y 460 and -478), 720
    // wide for the row.
    zb::GameObject* root = zb::GameObject::CreateTemplate("BombFx");
    auto* bomb = root->AddComponent<bombEff>();

    auto beam = [&](const char* name, zb::Vector2 at, zb::Vector2 size, const char* sprite, zb::Vector3 closed) {
        zb::GameObject* o = Node(name, root, at);
        o->SetLayer(BLAST_LAYER);
        o->SetTag("bomb");
        auto* box = o->AddComponent<zb::BoxCollider2D>();
        box->SetSize(size);
        box->SetTrigger(true);
        AddSprite(o, sprite, static_cast<int>(size.x), static_cast<int>(size.y), DEPTH_EFFECT, Rgb(255, 240, 200),
                  true);
        o->transform().SetLocalScale(closed);
        auto* open = o->AddComponent<zb::TweenScale>();
        open->duration = 0.2f;
        open->method = zb::Tween::Method::EaseOut;
        open->SetEnabled(false);
        return open;
    };
    zb::TweenScale* column = beam("S", {0, -9}, {56, 938}, "bomb_beam_v", {0, 1, 0});
    zb::TweenScale* row = beam("G", {0, 0}, {700, 56}, "bomb_beam_h", {1, 0, 0});
    bomb->s = &column->gameObject();
    bomb->g = &row->gameObject();
    bomb->sscale = column;
    bomb->gscale = row;
    root->SetActive(false);
    return root;
}

}  // namespace play
