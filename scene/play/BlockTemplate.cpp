// The block: one field cell with four looks (a counted box, the extra-ball ring, a coin, a bomb),
// a count label that stays upright on a diamond, the pop at each hit and its collision box.
#include "engine/physics2d/Collider2D.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "engine/ui/TweenScale.hpp"
#include "scene/play/PlayBuild.hpp"
#include "src/game/Block.hpp"

namespace play {

zb::GameObject* BuildBlockTemplate()
{
    zb::GameObject* root = zb::GameObject::CreateTemplate("Block");
    root->SetLayer(BLOCK_LAYER);
    root->SetTag("block");
    auto* box = root->AddComponent<zb::BoxCollider2D>();
    box->SetSize({98, 98});
    auto* block = root->AddComponent<Block>();

    zb::GameObject* pop = Node("Pop", root);
    auto* popTween = pop->AddComponent<zb::TweenScale>();
    popTween->duration = 0.2f;
    popTween->method = zb::Tween::Method::EaseOut;
    popTween->SetEnabled(false);

    zb::GameObject* normal = Node("Normal", pop);
    zb::Sprite* boxSprite = AddSprite(normal, "box5", 98, 98, DEPTH_BLOCK);
    // The flash of a hit: the face's shape in white over it, faded out at once.
    zb::Sprite* flash =
        SpriteNode("Flash", normal, {0, 0}, "cb_box", 98, 98, DEPTH_BLOCK + 1)->GetComponent<zb::Sprite>();
    flash->SetAlpha(0);
    auto* flashFade = flash->gameObject().AddComponent<zb::TweenAlpha>();
    flashFade->from = 0;
    flashFade->to = 0;
    flashFade->SetEnabled(false);
    zb::Label* count = LabelNode("Count", normal, {0, 0}, "7", 38, DEPTH_BLOCK_TEXT);
    count->SetOverflow(zb::Label::Overflow::ShrinkContent);
    count->SetDimensions(88, 56);
    count->SetAlignment(zb::Label::Alignment::Center);
    // The state's shape in the colour-blind colours, under the count (raised then), large enough
    // to tell apart in a 405-pixel-wide window.
    zb::GameObject* mark = SpriteNode("Mark", normal, {0, -28}, "mark_circle", 38, 38, DEPTH_BLOCK_TEXT);
    mark->SetActive(false);

    zb::GameObject* add = SpriteNode("Add", pop, {0, 0}, "item_add", 64, 64, DEPTH_BLOCK);
    zb::GameObject* skin = SpriteNode("Skin", add, {0, 0}, "ball01", 34, 34, DEPTH_BLOCK_TEXT);
    zb::GameObject* coin = SpriteNode("Coin", pop, {0, 0}, "item_coin", 52, 52, DEPTH_BLOCK);
    zb::GameObject* bomb = SpriteNode("Bomb", pop, {0, 0}, "item_bomb", 62, 62, DEPTH_BLOCK);
    for (zb::GameObject* look : {add, coin, bomb}) look->SetActive(false);

    block->m_label = count;
    block->m_scale = popTween;
    block->m_rootPath = root;
    block->m_boxCollider = box;
    block->m_nomalBlock = normal;
    block->m_addBlock = add;
    block->m_coinBlock = coin;
    block->m_bombBlock = bomb;
    block->m_addSprite = skin->GetComponent<zb::Sprite>();
    block->m_blockSprite = boxSprite;
    block->m_markSprite = mark->GetComponent<zb::Sprite>();
    block->m_flash = flashFade;
    // Copies are made hidden; the rows manager shows each one it places.
    root->SetActive(false);
    return root;
}

}  // namespace play
