#pragma once
// The component other code looks up on a block object; all behaviour is in BlockBase.
#include "src/game/BlockBase.hpp"

class Block final : public BlockBase {
    ZB_COMPONENT(Block)
public:
    Block() = default;
    Block(const Block&) = default;
};
