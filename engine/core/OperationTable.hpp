#pragma once
// The named operations a component class publishes. Button bindings made by the authored scene
// and the effect scripts' named calls both reach game code through these tables, so a binding is
// data ("OnButtonFast" on the InGame component) rather than a compiled-in callback.
//
//   const zb::OperationTable& InGame::Operations() const {
//       static const zb::OperationTable table = zb::OperationTable::Of<InGame>({
//           {"OnButtonFast", &InGame::OnButtonFast},
//           {"SetCharPos", &InGame::SetCharPos},
//       });
//       return table;
//   }
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.hpp"

namespace zb {

class Component;
class GameObject;

enum class OpParam { None, Float, Float2, Float3, Object, String, Bool };

struct OpArgs {
    float f[3] = {0, 0, 0};
    GameObject* object = nullptr;
    std::string text;
    bool flag = false;
};

struct Operation {
    std::string name;
    OpParam param = OpParam::None;
    std::function<void(Component&, const OpArgs&)> call;
};

class OperationTable {
public:
    template <class T>
    struct Entry {
        Operation op;
        // Operations answering a value are published too; a named call drops the answer.
        template <class R>
        Entry(const char* name, R (T::*fn)() const)
            : op{name, OpParam::None, [fn](Component& c, const OpArgs&) { (void)(static_cast<T&>(c).*fn)(); }}
        {
        }
        template <class R>
        Entry(const char* name, R (T::*fn)(const std::string&) const)
            : op{name, OpParam::String, [fn](Component& c, const OpArgs& a) { (void)(static_cast<T&>(c).*fn)(a.text); }}
        {
        }
        template <class R, class = std::enable_if_t<!std::is_void_v<R>>>
        Entry(const char* name, R (T::*fn)())
            : op{name, OpParam::None, [fn](Component& c, const OpArgs&) { (void)(static_cast<T&>(c).*fn)(); }}
        {
        }
        template <class R, class = std::enable_if_t<!std::is_void_v<R>>>
        Entry(const char* name, R (T::*fn)(const std::string&))
            : op{name, OpParam::String, [fn](Component& c, const OpArgs& a) { (void)(static_cast<T&>(c).*fn)(a.text); }}
        {
        }
        Entry(const char* name, void (T::*fn)())
            : op{name, OpParam::None, [fn](Component& c, const OpArgs&) { (static_cast<T&>(c).*fn)(); }}
        {
        }
        Entry(const char* name, void (T::*fn)(float))
            : op{name, OpParam::Float, [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.f[0]); }}
        {
        }
        Entry(const char* name, void (T::*fn)(float, float))
            : op{name, OpParam::Float2,
                 [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.f[0], a.f[1]); }}
        {
        }
        Entry(const char* name, void (T::*fn)(float, float, float))
            : op{name, OpParam::Float3,
                 [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.f[0], a.f[1], a.f[2]); }}
        {
        }
        Entry(const char* name, void (T::*fn)(Vector3))
            : op{name, OpParam::Float3, [fn](Component& c, const OpArgs& a) {
                     (static_cast<T&>(c).*fn)(Vector3{a.f[0], a.f[1], a.f[2]});
                 }}
        {
        }
        Entry(const char* name, void (T::*fn)(GameObject*))
            : op{name, OpParam::Object, [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.object); }}
        {
        }
        Entry(const char* name, void (T::*fn)(const std::string&))
            : op{name, OpParam::String, [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.text); }}
        {
        }
        Entry(const char* name, void (T::*fn)(std::string))
            : op{name, OpParam::String, [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.text); }}
        {
        }
        Entry(const char* name, void (T::*fn)(bool))
            : op{name, OpParam::Bool, [fn](Component& c, const OpArgs& a) { (static_cast<T&>(c).*fn)(a.flag); }}
        {
        }
    };

    OperationTable() = default;

    template <class T>
    static OperationTable Of(std::initializer_list<Entry<T>> entries, const OperationTable* base = nullptr)
    {
        OperationTable t;
        if (base) t.m_ops = base->m_ops;
        for (const auto& e : entries) t.m_ops.push_back(e.op);
        return t;
    }

    const Operation* Find(std::string_view name) const;
    // The operation of that name taking exactly that parameter list (a class may publish one
    // name with several lists).
    const Operation* Find(std::string_view name, OpParam param) const;
    const std::vector<Operation>& all() const { return m_ops; }
    static const OperationTable& Empty();

private:
    std::vector<Operation> m_ops;
};

}  // namespace zb
