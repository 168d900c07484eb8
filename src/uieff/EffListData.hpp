#pragma once
// One object entry of an effect sequence: the path of a scene object and the actions to run on
// it. objType says what a missing object means (UIEffEditorPlayer::OBJ_TYPE_NOMAL_LOAD: skip the
// actions; OBJ_TYPE_DIRECT_LOAD: run them anyway). name is a label for authors only; obj is a
// reference kept with the entry that the file never holds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "src/uieff/EffPlayInfo.hpp"

class EffListData {
public:
    std::vector<EffPlayInfo> action_list;
    std::string obj_path;
    std::string name = "이펙트 없음";
    int32_t objType = 0;
    zb::Ref<zb::GameObject> obj;

    // A copy with every action cloned (curves shared) and the same path, label and object. The
    // object type is not part of the copy: it starts at 0.
    EffListData Clone() const;
};
