#include "engine/core/OperationTable.hpp"

#include "engine/core/Component.hpp"

namespace zb {

const Operation* OperationTable::Find(std::string_view name) const
{
    // Later entries win, so a derived class can replace an operation of its base.
    for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

const Operation* OperationTable::Find(std::string_view name, OpParam param) const
{
    for (auto it = m_ops.rbegin(); it != m_ops.rend(); ++it)
        if (it->name == name && it->param == param) return &*it;
    return nullptr;
}

const OperationTable& OperationTable::Empty()
{
    static const OperationTable empty;
    return empty;
}

const OperationTable& Component::Operations() const { return OperationTable::Empty(); }

}  // namespace zb
