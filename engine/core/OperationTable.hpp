#pragma once
// The named operations a component class publishes. Button bindings made by the authored scene
// and the effect scripts' named calls both reach game code through these tables, so a binding is
// data ("OnButtonFast" on the InGame component) rather than a compiled-in callback.
//
// Each class lists all its operations that take a parameter list a script can pass, whatever
// their visibility, its base class's table included (the engine's lifecycle calls are not
// operations: Update, Start and the rest are the engine's to make).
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
#include <tuple>
#include <type_traits>
#include <utility>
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
    // One published operation: a member function of T taking one of the parameter lists (none;
    // one to three numbers; a Vector3; an object; a string; a bool). Numbers arrive as floats:
    // an int or enumeration parameter takes the float truncated toward zero (clamped to the int
    // range, NaN as 0). An operation that answers a value is published too; the answer is dropped.
    template <class T>
    struct Entry {
        Operation op;
        template <class R, class... A>
        Entry(const char* name, R (T::*fn)(A...))
            : op{name, ParamOf<A...>(), [fn](Component& c, const OpArgs& a) { Call<A...>(static_cast<T&>(c), fn, a); }}
        {
        }
        template <class R, class... A>
        Entry(const char* name, R (T::*fn)(A...) const)
            : op{name, ParamOf<A...>(), [fn](Component& c, const OpArgs& a) { Call<A...>(static_cast<T&>(c), fn, a); }}
        {
        }
    };

    template <class A>
    using Plain = std::remove_cvref_t<A>;
    template <class A>
    static constexpr bool IS_NUMBER =
        std::is_same_v<Plain<A>, float> || std::is_same_v<Plain<A>, int> || std::is_enum_v<Plain<A>>;

    template <class... A>
    static constexpr OpParam ParamOf()
    {
        if constexpr (sizeof...(A) == 0) {
            return OpParam::None;
        } else if constexpr (sizeof...(A) == 1) {
            using X = Plain<std::tuple_element_t<0, std::tuple<A...>>>;
            if constexpr (std::is_same_v<X, bool>)
                return OpParam::Bool;
            else if constexpr (IS_NUMBER<X>)
                return OpParam::Float;
            else if constexpr (std::is_same_v<X, Vector3>)
                return OpParam::Float3;
            else if constexpr (std::is_same_v<X, GameObject*>)
                return OpParam::Object;
            else if constexpr (std::is_same_v<X, std::string>)
                return OpParam::String;
            else
                static_assert(sizeof(X) == 0,
                              "a named operation takes none, numbers, a Vector3, an object, a string or a bool");
        } else {
            static_assert((IS_NUMBER<A> && ...) && sizeof...(A) <= 3,
                          "several parameters must be two or three numbers");
            return sizeof...(A) == 2 ? OpParam::Float2 : OpParam::Float3;
        }
    }

    template <class A>
    static Plain<A> Arg(const OpArgs& a, size_t i)
    {
        using X = Plain<A>;
        if constexpr (std::is_same_v<X, bool>)
            return a.flag;
        else if constexpr (std::is_same_v<X, float>)
            return a.f[i];
        else if constexpr (IS_NUMBER<X>)
            return static_cast<X>(TruncateToInt(a.f[i]));
        else if constexpr (std::is_same_v<X, Vector3>)
            return Vector3{a.f[0], a.f[1], a.f[2]};
        else if constexpr (std::is_same_v<X, GameObject*>)
            return a.object;
        else
            return a.text;
    }

    template <class... A, class Obj, class Fn>
    static void Call(Obj& target, Fn fn, const OpArgs& a)
    {
        CallWith<A...>(target, fn, a, std::index_sequence_for<A...>{});
    }
    template <class... A, class Obj, class Fn, size_t... I>
    static void CallWith(Obj& target, Fn fn, const OpArgs& a, std::index_sequence<I...>)
    {
        (void)a;
        (void)(target.*fn)(Arg<A>(a, I)...);
    }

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
