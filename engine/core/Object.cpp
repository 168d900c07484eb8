#include "engine/core/Object.hpp"

#include <vector>

namespace zb {

// One registry for the process: ids stay unique across engine instances, so a handle from a
// previous engine resolves to nothing rather than to an unrelated object.
struct ObjectRegistry {
    using Slot = Object::Slot;
    std::vector<Slot> slots{1};  // slot 0 reserved for "none"
    std::vector<uint32_t> freeList;

    ObjectRegistry() { Publish(); }
    ~ObjectRegistry()
    {
        Object::s_slots = nullptr;
        Object::s_slotCount = 0;
    }
    void Publish()
    {
        Object::s_slots = slots.data();
        Object::s_slotCount = static_cast<uint32_t>(slots.size());
    }

    ObjectId Add(Object* o)
    {
        uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back({});
            Publish();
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
namespace {
ObjectRegistry& GetRegistry()
{
    static ObjectRegistry registry;
    return registry;
}
}  // namespace

Object::Object() : m_id(GetRegistry().Add(this)) {}
Object::Object(const Object& other) : m_id(GetRegistry().Add(this)), m_name(other.m_name) {}
Object::~Object() { GetRegistry().Remove(m_id); }

}  // namespace zb
