#include "src/game/GameObjectPool.hpp"

#include "engine/core/Log.hpp"

void GameObjectPool::Awake() { Init(); }

void GameObjectPool::Init()
{
    waitStack.clear();
    if (!MakeObject) return;
    waitStack.reserve(static_cast<size_t>(poolCount > 0 ? poolCount : 0));
    for (int k = 0; k < poolCount; ++k) MakeCopy(k);
}

void GameObjectPool::MakeCopy(int number)
{
    zb::GameObject* source = MakeObject.get();
    zb::GameObject* copy = zb::GameObject::Instantiate(*source, &gameObject());
    copy->transform().SetLocalPosition({0, 0, 0});
    copy->transform().SetLocalScale(m_synScale ? source->transform().localScale() : zb::Vector3::One());
    if (m_autoNumName) copy->SetName(m_newName + "_" + std::to_string(number));
    copy->SetActive(m_autoOn);
    waitStack.emplace_back(copy);
}

zb::GameObject* GameObjectPool::Pop()
{
    // A copy destroyed by someone else reads as missing; it is dropped rather than handed out.
    while (!waitStack.empty() && !waitStack.back()) waitStack.pop_back();
    if (waitStack.empty()) {
        if (!MakeObject || poolCount <= 0) {
            zb::Log::Warning("[GameObjectPool] " + gameObject().name() + ": empty and cannot grow");
            return nullptr;
        }
        const int grown = poolCount * 2;
        waitStack.reserve(static_cast<size_t>(grown));
        for (int k = poolCount; k < grown; ++k) MakeCopy(k);
        poolCount = grown;
    }
    zb::GameObject* obj = waitStack.back().get();
    waitStack.pop_back();
    return obj;
}

void GameObjectPool::Push(zb::GameObject* obj)
{
    if (!obj) return;
    obj->SetActive(false);
    waitStack.emplace_back(obj);
}

void GameObjectPool::VisitRefs(const zb::RefVisitor& v)
{
    v(MakeObject);
    v.Each(waitStack);
}

const zb::OperationTable& GameObjectPool::Operations() const
{
    static const zb::OperationTable table = zb::OperationTable::Of<GameObjectPool>({
        {"Init", &GameObjectPool::Init},
        {"Pop", &GameObjectPool::Pop},
        {"Push", &GameObjectPool::Push},
        {"MakeCopy", &GameObjectPool::MakeCopy},
    });
    return table;
}
