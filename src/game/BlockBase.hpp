#pragma once
// One cell of the field: a pooled block with a kind and a count. Solid kinds (NORMAL, TURN) lose
// one from their count at every ball contact and break at zero; item kinds (ADD, COIN, BOMB) are
// passed through and act when a ball overlaps them. A solid block on the bottom line ends the game.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "src/data/BlockType.hpp"

class GameObjectPool;
namespace zb {
class Label;
class Sprite;
class TweenAlpha;
class TweenScale;
class BoxCollider2D;
class Collider2D;
struct Collision2D;
}  // namespace zb

class BlockBase : public zb::Component {
public:
    const zb::OperationTable& Operations() const override;
    using BLOCK_TYPE = ::BLOCK_TYPE;

    int32_t m_count = 7;     // hits left
    int32_t m_countMax = 7;  // the count given at creation
    int32_t m_isUse = 0;     // 1 once a BOMB has gone off this turn
    BLOCK_TYPE m_blockType = BLOCK_TYPE::NORMAL;
    zb::Ref<zb::Label> m_label;
    zb::Ref<zb::TweenScale> m_scale;  // the pop at each hit
    zb::Ref<GameObjectPool> m_pool;
    zb::Ref<zb::GameObject> m_rootPath;  // the pooled object this block returns to m_pool
    zb::Ref<zb::BoxCollider2D> m_boxCollider;
    zb::Ref<zb::GameObject> m_nomalBlock, m_addBlock, m_coinBlock, m_bombBlock;
    zb::Ref<GameObjectPool> m_bombPool;
    zb::Ref<GameObjectPool> m_particle;
    zb::Ref<zb::Sprite> m_addSprite;
    // Shape side per BLOCK_TYPE; the table must name every kind.
    static constexpr auto BLOCK_SIDES = std::to_array<float>({98, 50, 98, 50, 50});
    static_assert(BLOCK_SIDES.size() == BLOCK_TYPE_COUNT, "one shape side per BLOCK_TYPE");
    std::array<float, BLOCK_TYPE_COUNT> blockSize = BLOCK_SIDES;
    zb::Ref<zb::Sprite> m_blockSprite;  // the damage state of solid kinds
    zb::Ref<zb::Sprite> m_markSprite;   // the state's shape in the colour-blind colours
    zb::Ref<zb::TweenAlpha> m_flash;    // the white flash over the face at each hit
    // The count shrinks to fit these boxes (label units), clear of the face's rim.
    static constexpr int COUNT_WIDTH_SQUARE = 76, COUNT_HEIGHT_SQUARE = 50;
    static constexpr int COUNT_WIDTH_DIAMOND = 62, COUNT_HEIGHT_DIAMOND = 38;
    static constexpr int COUNT_HEIGHT_MARKED = 40;  // a square's count over its colour-blind mark
    static constexpr float COUNT_RAISED = 12;

    // Gives the block its kind and count (isHight: the look of a new row's harder blocks). Does not
    // show the block; the caller does.
    void SetCount(int32_t count, BLOCK_TYPE btype, bool isHight);
    void HitBox();
    void ClearBlock();
    // Shows the state whose normal sprite is `sprite` in the colours the player chose; RefreshLook
    // shows the current state again (after the colour-blind switch).
    void SetLook(std::string_view sprite);
    void RefreshLook();
    // A solid block's look as its kept values tell it: the harder blocks' look while it is
    // unhit and was made so, else the damage state of its count.
    static constexpr std::string_view HARDER_LOOK = "box11";
    bool ShowsHarderLook() const { return IsSolid() && m_look == HARDER_LOOK; }
    void RestoreLook(bool harder);

    bool IsSolid() const { return m_blockType == BLOCK_TYPE::NORMAL || m_blockType == BLOCK_TYPE::TURN; }
    // The damage sprite for a solid block with count hits left of countMax.
    static std::string_view DamageSprite(int32_t count, int32_t countMax);
    // The block's position in the coordinates of the row container's parent (the field), where
    // particles and bomb effects live.
    zb::Vector3 FieldPosition() const;

    void Start() override;
    void OnTriggerEnter2D(zb::Collider2D& other) override;
    void OnCollisionEnter2D(const zb::Collision2D& c) override;
    void VisitRefs(const zb::RefVisitor& v) override;

protected:
    BlockBase() = default;
    BlockBase(const BlockBase&) = default;

private:
    void ReturnToPool();
    void ShowCount();
    void Flash();
    // The break's burst at the block's place, in the colours the block showed.
    void Burst(std::string_view look);
    static bool IsIgnoredTag(const zb::GameObject& other);
    std::string m_look = "box5";
};
