#pragma once
// Weak handle to a game object or component. Reads as missing (nullptr) once the target is
// destroyed, so scene references never dangle. Instantiate rewrites the Refs that a component
// reports through VisitRefs, so references inside a copied subtree point into the copy.
#include <unordered_map>

#include "engine/core/Object.hpp"

namespace zb {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}

    T* get() const
    {
        Object* o = Object::Resolve(m_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return m_id == o.m_id; }
    ObjectId id() const { return m_id; }
    ObjectId& mutableId() { return m_id; }

private:
    ObjectId m_id;
};

// Old id -> new id for every object and component of a copied subtree.
using IdRemap = std::unordered_map<uint64_t, ObjectId>;

inline uint64_t IdKey(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

// Passed to Component::VisitRefs; rewrites each reported Ref that points into the copied subtree.
class RefVisitor {
public:
    explicit RefVisitor(const IdRemap& remap) : m_remap(&remap) {}
    // Hands every reported reference to `each` instead, to read where a component's references
    // point (a check that a copy's references stay inside the copy) or to rewrite them.
    using Reader = void (*)(void* context, ObjectId& id);
    RefVisitor(Reader each, void* context) : m_each(each), m_context(context) {}
    template <class T>
    void operator()(Ref<T>& ref) const
    {
        Remap(ref.mutableId());
    }
    template <class Container>
    void Each(Container& refs) const
    {
        for (auto& r : refs) (*this)(r);
    }
    void Remap(ObjectId& id) const
    {
        if (m_each) {
            m_each(m_context, id);
            return;
        }
        auto it = m_remap->find(IdKey(id));
        if (it != m_remap->end()) id = it->second;
    }

private:
    const IdRemap* m_remap = nullptr;
    Reader m_each = nullptr;
    void* m_context = nullptr;
};

}  // namespace zb
