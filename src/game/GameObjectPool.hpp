#pragma once
// A pool of copies of one template. Play objects (blocks, balls, particles, bomb effects) are
// never made or destroyed one by one during play: the pool copies its template at start and in
// doubling batches when it runs dry, hands copies out last in first out, and taking one back only
// hides it.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/OperationTable.hpp"

class GameObjectPool : public zb::Component {
    ZB_COMPONENT(GameObjectPool)
public:
    zb::Ref<zb::GameObject> MakeObject;  // the template that is copied
    int poolCount = 10;                  // copies made at start; doubles at each growth
    bool m_autoOn = false;               // copies start shown
    bool m_autoNumName = false;          // copies are named m_newName + "_" + number
    std::string m_newName;
    bool m_synScale = false;                         // copies take the template's scale instead of (1, 1, 1)
    std::vector<zb::Ref<zb::GameObject>> waitStack;  // top = back

    // Fills the pool; runs when the pool object is created.
    void Init();
    // Takes the most recently returned object, growing the pool when it is empty. The object keeps
    // the shown state it was pushed with; the caller shows it, parents and places it. Nullptr only
    // when the pool is empty and cannot grow (no template or a count of 0), which is logged.
    zb::GameObject* Pop();
    // Hides obj and makes it available again; its parent and position stay as they are. An object
    // pushed twice is held twice, so takers skip a popped object that is already shown.
    void Push(zb::GameObject* obj);

    void Awake() override;
    void VisitRefs(const zb::RefVisitor& v) override;
    const zb::OperationTable& Operations() const override;

private:
    void MakeCopy(int number);
};
