#include "engine/core/Object.hpp"

#include <vector>

namespace zb {

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
// One registry for the process: ids stay unique across engine instances, so a handle from a
// previous engine resolves to nothing rather than to an unrelated object.
struct Registry {
    std::vector<Slot> slots{1};  // slot 0 reserved for "none"
    std::vector<uint32_t> freeList;

    ObjectId Add(Object* o)
    {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back({});
        }
        slots[index].object = o;
        return {index, slots[index].generation};
    }
    void Remove(ObjectId id)
    {
        Slot& s = slots[id.index];
        s.object = nullptr;
        ++s.generation;
        freeList.push_back(id.index);
    }
};
Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object() : m_id(GetRegistry().Add(this)) {}
Object::Object(const Object& other) : m_id(GetRegistry().Add(this)), m_name(other.m_name) {}
Object::~Object() { GetRegistry().Remove(m_id); }

Object* Object::Resolve(ObjectId id)
{
    Registry& r = GetRegistry();
    if (id.index == 0 || id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace zb
