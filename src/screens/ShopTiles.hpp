#pragma once
// The tile list both shops fill when they open: one copy of the tile template per item under the
// list, in item order, each with its item number, its new-item badge and its picture, then laid out
// by the grid and faded in. Info is the shop's tile component (BallInfo, BGInfo).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Grid.hpp"
#include "engine/ui/ScrollView.hpp"
#include "engine/ui/Sprite.hpp"
#include "engine/ui/TweenAlpha.hpp"
#include "src/data/SaveRecords.hpp"
#include "src/screens/ItemRows.hpp"

struct ShopTileSource {
    int32_t count = 0;
    const std::vector<int32_t>* newMarks = nullptr;
    const ItemRecord* (*row)(int item) = nullptr;  // the item's table row, for its picture
    // Items not owned show as black silhouettes; nullptr: every item shows in colour.
    const std::vector<int32_t>* silhouetteUnlessOwned = nullptr;
};

template <class Info>
void FillShopTiles(zb::GameObject& tile, zb::GameObject& list, const ShopTileSource& source,
                   std::vector<zb::Ref<zb::GameObject>>& tiles, zb::Grid* grid, zb::TweenAlpha* fade)
{
    for (int32_t i = 0; i < source.count; ++i) {
        zb::GameObject* copy = zb::GameObject::Instantiate(tile, &list);
        if (Info* info = copy->GetComponent<Info>()) {
            info->m_index = i;
            if (zb::GameObject* badge = info->m_new.get())
                badge->SetActive(source.newMarks && SaveRecords::UserData::ItemFlag(*source.newMarks, i) == 1);
        }
        if (zb::Sprite* picture = copy->GetComponentInChildren<zb::Sprite>(true)) {
            picture->SetSpriteName(ItemRows::PictureOf(source.row(i)));
            const bool colour =
                !source.silhouetteUnlessOwned || SaveRecords::UserData::ItemFlag(*source.silhouetteUnlessOwned, i) == 1;
            picture->SetColor(colour ? zb::Color{1, 1, 1, 1} : zb::Color{0, 0, 0, 1});
        }
        copy->SetName("obj_" + std::to_string(i));
        copy->transform().SetLocalScale(zb::Vector3::One());
        copy->SetActive(true);
        tiles.emplace_back(copy);
    }
    if (grid) grid->Reposition();
    if (fade) {
        fade->ResetToBeginning();
        fade->PlayForward();
    }
}

// A shop opens at the player's current choice, not wherever the list was last left (a tile of the
// other mode's visit, say): the list jumps to centre that item's tile.
inline void OpenShopAt(zb::GameObject* list, int32_t item)
{
    zb::ScrollView* scroll = list ? list->GetComponent<zb::ScrollView>() : nullptr;
    if (scroll && item >= 0) scroll->CenterOn(item, true);
}
