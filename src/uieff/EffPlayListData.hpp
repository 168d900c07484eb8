#pragma once
// A track: the run-time state of one object entry while its sequence plays. action_num is the
// current action; the track is finished once it equals the length of action_list. obj may be
// missing (not found, or destroyed since).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "src/uieff/EffPlay.hpp"

class EffPlayListData {
public:
    EffPlayListData(zb::GameObject* object, std::string path) : obj(object), obj_path(std::move(path)) {}

    std::vector<EffPlay> action_list;
    int32_t action_num = 0;
    zb::Ref<zb::GameObject> obj;
    std::string obj_path;
    int32_t is_del = 0;
    int32_t obj_type = 0;
};
