#pragma once
// The two item tables, read once when the object is created and kept for the whole run.
// Item i (a ball skin or background number, from 0) is row i + 1 of its table.
#include "engine/core/Component.hpp"
#include "src/data/ballData.hpp"
#include "src/data/bgData.hpp"

class TableManager : public zb::Component {
    ZB_COMPONENT(TableManager)
public:
    const zb::OperationTable& Operations() const override;
    static constexpr const char* BALL_TABLE = "data/ball";
    static constexpr const char* BG_TABLE = "data/bg";

    static TableManager* instance;
    static TableManager* Get() { return instance; }

    ballData m_ballData;
    bgData m_bgData;

    // Reads both tables, replacing what was read before; a missing table stays empty (logged).
    void InitTable();

    void Awake() override;
    void OnDestroy() override;
};
