#pragma once
// A handler of the event bus: (event, param1, param2), both parameters any value or empty.
// Two handlers are equal when they call the same function on the same receiver, so a handler
// made again from the same member function and object removes the one registered earlier.
#include <any>
#include <functional>
#include <memory>
#include <typeinfo>

#include "src/framework/QVEVENT.hpp"

class OnEventCall {
public:
    using Function = void (*)(QVEVENT eventType, const std::any& param1, const std::any& param2);

    OnEventCall(Function function)
        : m_receiver(nullptr), m_key(std::make_shared<Function>(function)), m_same(&SameKey<Function>),
          m_call([function](QVEVENT e, const std::any& a, const std::any& b) { function(e, a, b); })
    {
    }

    template <class C>
    OnEventCall(C* receiver, void (C::*method)(QVEVENT, const std::any&, const std::any&))
        : m_receiver(receiver), m_key(std::make_shared<decltype(method)>(method)), m_same(&SameKey<decltype(method)>),
          m_call([receiver, method](QVEVENT e, const std::any& a, const std::any& b) { (receiver->*method)(e, a, b); })
    {
    }

    void operator()(QVEVENT eventType, const std::any& param1, const std::any& param2) const
    {
        m_call(eventType, param1, param2);
    }

    bool operator==(const OnEventCall& other) const
    {
        return m_receiver == other.m_receiver && m_same == other.m_same && m_same(m_key.get(), other.m_key.get());
    }

private:
    // One comparer per function-pointer type, so its address also tells the types apart.
    template <class Key>
    static bool SameKey(const void* a, const void* b)
    {
        return *static_cast<const Key*>(a) == *static_cast<const Key*>(b);
    }

    const void* m_receiver;
    std::shared_ptr<const void> m_key;
    bool (*m_same)(const void*, const void*);
    std::function<void(QVEVENT, const std::any&, const std::any&)> m_call;
};
