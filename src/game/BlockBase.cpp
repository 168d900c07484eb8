#include "src/game/BlockBase.hpp"

#include "engine/core/OperationTable.hpp"

#include <string>

#include "engine/core/Math.hpp"
#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenColor.hpp"
#include "engine/ui/TweenScale.hpp"
#include "src/data/GameSettings.hpp"
#include "src/data/SaveData.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/BlockPalette.hpp"
#include "src/game/Buzz.hpp"
#include "src/game/FieldFeedback.hpp"
#include "src/game/GameObjectPool.hpp"
#include "src/game/InGame.hpp"
#include "src/game/SkinLookup.hpp"
#include "src/game/bombEff.hpp"
#include "src/sound/SoundPlayer.hpp"

namespace {
bool Is(const zb::GameObject& o, std::string_view tag) { return o.CompareTag(tag); }
}  // namespace

std::string_view BlockBase::DamageSprite(int32_t count, int32_t countMax)
{
    // A block made with a count of 0 or less has nothing left to lose; it shows its last state.
    if (countMax <= 0) return "box";
    // The share left, in percent, compared exactly: in floats 6 of 10 comes out a hair above 60
    // and would skip a state, while every bound is meant to be exclusive.
    const int64_t percent100 = static_cast<int64_t>(count) * 100;
    // Multiplies instead of dividing: 9 of 10 is 900 > 800 and stays "box5", 8 of 10 is 800 > 800,
    // false, and drops to "box4".
    const auto above = [&](int64_t bound) { return percent100 > bound * countMax; };
    if (above(80)) return "box5";
    if (above(60)) return "box4";
    if (above(40)) return "box3";
    if (above(20)) return "box2";
    return "box";
}

void BlockBase::Start() { ShowCount(); }

void BlockBase::ShowCount()
{
    if (zb::Label* label = m_label.get()) label->SetNumber(m_count);
}

void BlockBase::SetCount(int32_t count, BLOCK_TYPE btype, bool isHight)
{
    m_count = m_countMax = count;
    ShowCount();
    m_isUse = 0;

    for (auto* visual : {&m_nomalBlock, &m_addBlock, &m_coinBlock, &m_bombBlock})
        if (zb::GameObject* o = visual->get()) o->SetActive(false);
    m_blockType = btype;

    transform().SetLocalEulerZ(0);
    transform().SetLocalScale(zb::Vector3::One());
    if (zb::Label* label = m_label.get()) {
        label->transform().SetLocalEulerZ(0);
        label->transform().SetLocalScale(zb::Vector3::One());
        label->SetDimensions(COUNT_WIDTH_SQUARE, COUNT_HEIGHT_SQUARE);
    }

    zb::BoxCollider2D* box = m_boxCollider.get();
    auto shape = [&](bool trigger) {
        if (!box) return;
        box->SetTrigger(trigger);
        const float side = blockSize[static_cast<size_t>(btype)];
        box->SetSize({side, side});
    };
    auto show = [](const zb::Ref<zb::GameObject>& o) {
        if (o) o->SetActive(true);
    };

    switch (btype) {
        case BLOCK_TYPE::NORMAL:
            shape(false);
            show(m_nomalBlock);
            break;
        case BLOCK_TYPE::ADD:
            show(m_addBlock);
            shape(true);
            if (zb::Sprite* s = m_addSprite.get()) s->SetSpriteName(SkinLookup::SelectedBallSprite());
            return;
        case BLOCK_TYPE::TURN:
            shape(false);
            show(m_nomalBlock);
            transform().SetLocalEulerZ(45);
            transform().SetLocalScale({0.7f, 0.7f, 0.7f});
            if (zb::Label* label = m_label.get()) {
                label->transform().SetLocalEulerZ(-45);  // the number stays upright
                label->transform().SetLocalScale({1.3f, 1.3f, 1.3f});
                // Inside the diamond: a box whose half width and half height add up to less than
                // the diamond's half diagonal (48 field units, the label drawn at 0.91).
                label->SetDimensions(COUNT_WIDTH_DIAMOND, COUNT_HEIGHT_DIAMOND);
            }
            break;
        case BLOCK_TYPE::COIN:
            show(m_coinBlock);
            shape(true);
            return;
        case BLOCK_TYPE::BOMB:
            show(m_bombBlock);
            shape(true);
            return;
    }
    SetLook(isHight ? HARDER_LOOK : "box5");
}

void BlockBase::RestoreLook(bool harder)
{
    if (!IsSolid()) return;
    SetLook(harder && m_count == m_countMax ? HARDER_LOOK : DamageSprite(m_count, m_countMax));
}

void BlockBase::SetLook(std::string_view sprite)
{
    m_look = sprite;
    RefreshLook();
}

void BlockBase::RefreshLook()
{
    const GameSettings* settings = GameSettings::Instance();
    const std::optional<BlockPalette::Look> look =
        settings && settings->m_colourBlind ? BlockPalette::Of(m_look) : std::nullopt;
    if (zb::Sprite* s = m_blockSprite.get()) {
        s->SetSpriteName(look ? std::string(BlockPalette::FACE) : m_look);
        s->SetColor(look ? look->fill : zb::Color::White());
    }
    // With the colour-blind marks the count moves up to leave the mark the block's lower part,
    // where it is drawn large enough to read in a small window.
    const bool diamond = m_blockType == BLOCK_TYPE::TURN;
    if (zb::Label* label = m_label.get()) {
        label->SetColor(look ? look->text : zb::Color::White());
        // (A diamond's count stays in its middle: its mark sits in the corner the turn gives it.)
        const bool raised = look && !diamond;
        label->transform().SetLocalPosition(zb::Vector2{0, raised ? COUNT_RAISED : 0.0f});
        if (diamond)
            label->SetDimensions(COUNT_WIDTH_DIAMOND, COUNT_HEIGHT_DIAMOND);
        else
            label->SetDimensions(COUNT_WIDTH_SQUARE, raised ? COUNT_HEIGHT_MARKED : COUNT_HEIGHT_SQUARE);
    }
    if (zb::Sprite* mark = m_markSprite.get()) {
        if (look) mark->SetSpriteName(std::string(look->mark));
        mark->gameObject().SetActive(look.has_value());
    }
}

zb::Vector3 BlockBase::FieldPosition() const
{
    const zb::Vector3 local = transform().localPosition();
    const zb::Transform* container = transform().parent();
    const float containerY = container ? container->localPosition().y : 0.0f;
    // Adds the container's y and leaves out its x: a block at y 100 in a container at y -80 is at
    // 20. Particles and bombs are placed with this value.
    return {local.x, local.y + containerY, 0};
}

void BlockBase::ReturnToPool()
{
    // With m_rootPath set, that object goes back to the pool, not the one holding this component.
    zb::GameObject* root = m_rootPath ? m_rootPath.get() : &gameObject();
    if (GameObjectPool* pool = m_pool.get())
        pool->Push(root);
    else
        root->SetActive(false);
}

void BlockBase::Flash()
{
    zb::TweenAlpha* flash = m_flash.get();
    if (!flash) return;
    flash->from = 0.75f;
    flash->to = 0;
    flash->duration = 0.14f;
    flash->SetEnabled(true);
    flash->ResetToBeginning();
    flash->PlayForward();
}

void BlockBase::Burst(std::string_view look)
{
    GameObjectPool* particles = m_particle.get();
    zb::GameObject* p = particles ? particles->Pop() : nullptr;
    if (!p) return;
    const GameSettings* settings = GameSettings::Instance();
    const std::optional<BlockPalette::Look> blind =
        settings && settings->m_colourBlind ? BlockPalette::Of(look) : std::nullopt;
    const zb::Color colour = blind ? blind->fill : BlockPalette::NormalColour(look);
    if (auto* fade = p->GetComponent<zb::TweenColor>()) {
        fade->from = {colour.r, colour.g, colour.b, 1};
        fade->to = {colour.r, colour.g, colour.b, 0};
    }
    for (size_t i = 0; i < p->childCount(); ++i)
        if (auto* chip = p->GetChild(i)->GetComponent<zb::Sprite>()) chip->SetColor(colour);
    p->transform().SetLocalPosition(FieldPosition());
    p->SetActive(true);
}

void BlockBase::HitBox()
{
    m_count = zb::AddSaturated(m_count, -1);
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayEff(SoundPlayer::EFF_BLOCK_HIT);
    // What the player saw until this hit, for the pieces of a block it breaks: most hits break
    // nothing, and a volley's blocks take hundreds of hits a step.
    std::string shownLook;
    if (m_count <= 0) shownLook = m_look;
    Flash();

    // Most hits leave the block in the state it shows (the colour-blind switch shows every block
    // again itself): its sprites and colours stay as they are.
    if (IsSolid())
        if (const std::string_view look = DamageSprite(m_count, m_countMax); look != m_look) SetLook(look);

    if (m_count <= 0) {
        if (IsSolid()) {
            Buzz::Break();
            Burst(shownLook);
            if (m_countMax >= FieldFeedback::BIG_BREAK_COUNT)
                if (FieldFeedback* feedback = FieldFeedback::Instance())
                    feedback->Shake(FieldFeedback::BIG_BREAK_SHAKE);
        }
        ReturnToPool();
    }

    ShowCount();

    if (zb::TweenScale* pop = m_scale.get()) {
        pop->SetEnabled(true);
        pop->ResetToBeginning();
        pop->to = zb::Vector3::One();
        pop->from = {1.2f, 1.2f, 1.2f};
        pop->duration = 0.2f;
        pop->PlayForward();
    }

    if (InGame* game = InGame::Instance()) game->m_hitCount += 1;
}

void BlockBase::ClearBlock() { ReturnToPool(); }

// Contacts with other blocks and with the field's lines must not cost a count. A new tag that is
// neither listed here nor handled by the callers is treated as a ball.
bool BlockBase::IsIgnoredTag(const zb::GameObject& other)
{
    return Is(other, "block") || Is(other, "upline") || Is(other, "system") || Is(other, "leftline") ||
           Is(other, "rightline");
}

void BlockBase::OnTriggerEnter2D(zb::Collider2D& otherCollider)
{
    // A block already back in its pool this step (broken by an earlier event) takes no more.
    if (!gameObject().activeInHierarchy()) return;
    const zb::GameObject& other = otherCollider.gameObject();
    if (IsIgnoredTag(other)) return;

    if (Is(other, "endline")) {
        if (IsSolid())
            if (InGame* game = InGame::Instance()) {
                game->ShowEndingBlock(*this);
                game->SetGameOver();
            }
        ReturnToPool();
        return;
    }
    if (Is(other, "bomb")) {
        if (IsSolid()) HitBox();
        return;
    }

    // Anything else is a ball.
    switch (m_blockType) {
        case BLOCK_TYPE::BOMB: {
            if (GameObjectPool* pool = m_bombPool.get())
                if (zb::GameObject* fx = pool->Pop())
                    if (bombEff* bomb = fx->GetComponent<bombEff>()) {
                        m_isUse = 1;
                        bomb->SetPos(FieldPosition());
                    }
            if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlayEff(SoundPlayer::EFF_BOMB);
            if (FieldFeedback* feedback = FieldFeedback::Instance()) feedback->Shake(FieldFeedback::BOMB_SHAKE);
            break;
        }
        case BLOCK_TYPE::COIN:
            if (SaveData* save = SaveData::Instance()) save->save.user.coin = zb::AddSaturated(save->save.user.coin, 1);
            ReturnToPool();
            if (SoundPlayer* sound = SoundPlayer::Instance()) sound->NubisEffPlay(EFF_SOUND::EAT, 0.1f);
            break;
        case BLOCK_TYPE::ADD:
            if (BallManager* balls = BallManager::Instance()) balls->m_addCount += 1;
            ReturnToPool();
            if (SoundPlayer* sound = SoundPlayer::Instance()) sound->NubisEffPlay(EFF_SOUND::EAT, 0.1f);
            break;
        case BLOCK_TYPE::NORMAL:
        case BLOCK_TYPE::TURN:
            HitBox();
            break;
    }
}

void BlockBase::OnCollisionEnter2D(const zb::Collision2D& c)
{
    if (!gameObject().activeInHierarchy() || !c.gameObject) return;
    const zb::GameObject& other = *c.gameObject;
    if (IsIgnoredTag(other)) return;
    if (Is(other, "endline")) {
        if (InGame* game = InGame::Instance()) {
            game->ShowEndingBlock(*this);
            game->SetGameOver();
        }
        ReturnToPool();
        return;
    }
    if (m_blockType == BLOCK_TYPE::ADD) {
        if (BallManager* balls = BallManager::Instance()) balls->m_addCount += 1;
        ReturnToPool();
        return;
    }
    HitBox();
}

void BlockBase::VisitRefs(const zb::RefVisitor& v)
{
    v(m_label);
    v(m_scale);
    v(m_pool);
    v(m_rootPath);
    v(m_flash);
    v(m_boxCollider);
    v(m_nomalBlock);
    v(m_addBlock);
    v(m_coinBlock);
    v(m_bombBlock);
    v(m_bombPool);
    v(m_particle);
    v(m_addSprite);
    v(m_blockSprite);
    v(m_markSprite);
}

const zb::OperationTable& BlockBase::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<BlockBase>({
        {"HitBox", &BlockBase::HitBox},
        {"ClearBlock", &BlockBase::ClearBlock},
        {"IsSolid", &BlockBase::IsSolid},
        {"ReturnToPool", &BlockBase::ReturnToPool},
        {"ShowCount", &BlockBase::ShowCount},
    });
    return table;
}
