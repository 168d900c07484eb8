#pragma once
// Base of everything that lives in a scene and can be destroyed: game objects and components.
// Each object holds a slot in one registry; a slot's generation grows when its object dies, so an
// ObjectId kept after the object is gone resolves to nothing instead of dangling (see Ref).
#include <cstdint>
#include <string>

namespace zb {

struct ObjectId {
    uint32_t index = 0;       // slot in the registry; 0 is never used, so a zero id means "none"
    uint32_t generation = 0;  // must match the slot's generation to resolve
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    // A copy is a new object with its own id (Instantiate copies components this way).
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return m_id; }
    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // The object with this id, or nullptr once it has been destroyed. Inline: every Ref read and
    // every per-frame walk over components comes through here.
    static Object* Resolve(ObjectId id)
    {
        if (id.index == 0 || id.index >= s_slotCount) return nullptr;
        const Slot& s = s_slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    friend struct ObjectRegistry;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // The registry's slot table as Resolve reads it (kept up to date by the registry). Zero until
    // the first object exists, so a lookup before then finds nothing.
    static inline const Slot* s_slots = nullptr;
    static inline uint32_t s_slotCount = 0;

    ObjectId m_id;

protected:
    std::string m_name;
};

}  // namespace zb
