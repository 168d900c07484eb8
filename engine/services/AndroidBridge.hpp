#pragma once
// The engine's bridge to the Android platform's Java classes: classes, objects, static fields,
// method calls and the current activity, addressed by name as on Android. Handles are small
// integers owned by the caller until Release. A failing call throws AndroidBridgeError; callers
// catch it at the edge of the operation that started the calls.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace zb {

// A Java object handle; 0 is null.
struct JavaHandle {
    int32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const JavaHandle&) const = default;
};

// An argument or a result of a Java call.
using JavaValue = std::variant<std::monostate, bool, int32_t, std::string, JavaHandle>;

class AndroidBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    virtual JavaHandle FindClass(const std::string& className) = 0;
    virtual JavaHandle NewObject(JavaHandle javaClass, const std::vector<JavaValue>& args) = 0;
    virtual JavaValue GetStatic(JavaHandle javaClass, const std::string& field) = 0;
    virtual JavaValue CallStatic(JavaHandle javaClass, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;
    virtual JavaValue Call(JavaHandle object, const std::string& method, const std::vector<JavaValue>& args) = 0;
    virtual JavaHandle CurrentActivity() = 0;
    virtual void Release(JavaHandle handle) = 0;
    // What the last started share did, in words for the player, when the platform shows no share
    // sheet of its own to tell them (the desktop copies to the clipboard); taking it clears it.
    // Empty on a phone: the chooser on screen is the answer there.
    virtual std::string TakeShareNotice() { return {}; }
};

}  // namespace zb
