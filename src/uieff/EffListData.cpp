/*
 * Clones an effect entry action by action, so that changing the copy's numbers or texts leaves the
 * original alone.
 */
#include "src/uieff/EffListData.hpp"

EffListData EffListData::Clone() const
{
    EffListData copy;
    copy.action_list.reserve(action_list.size());
    for (const EffPlayInfo& action : action_list) copy.action_list.push_back(action.Clone());
    copy.obj_path = obj_path;
    copy.name = name;
    copy.obj = obj;
    return copy;
}
