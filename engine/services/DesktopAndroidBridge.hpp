#pragma once
// The Android bridge on a desktop: a small stand-in for the handful of Android classes the game's
// sharing uses (android.content.Intent, android.net.Uri, java.io.File, android.os.Build$VERSION
// and the current activity). Starting an activity with a send intent (or a chooser over one)
// carries the share out through the share handler; on the desktop that puts the text on the
// clipboard, and the screenshot is the file the game wrote.
//
// Every call is also written to an ordered call record (see calls()), in the form
//   FindClass android.content.Intent -> #1
//   Call #2.putExtra("android.intent.extra.TEXT", "...")
//   Release #2
// so the order of the Android calls can be checked without a phone. Anything outside the stand-in
// (an unknown class, field or method, a released or null handle, wrong arguments) throws
// AndroidBridgeError, as the real bridge raises a Java exception.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/services/AndroidBridge.hpp"

namespace zb {

// A send intent as it reached startActivity.
struct SharedIntent {
    std::string chooserTitle;  // empty when started without a chooser
    std::string action;
    std::string type;
    std::string subject, title, text;
    std::string streamPath;  // the file of EXTRA_STREAM; empty without one
};

class DesktopAndroidBridge : public AndroidBridge {
public:
    // Carries a share out; returns what it did in words for the player ("" for nothing to say).
    using ShareHandler = std::function<std::string(const SharedIntent&)>;
    // sdkInt: the API level Build$VERSION.SDK_INT reports.
    explicit DesktopAndroidBridge(ShareHandler onShare, int sdkInt = 33);

    JavaHandle FindClass(const std::string& className) override;
    JavaHandle NewObject(JavaHandle javaClass, const std::vector<JavaValue>& args) override;
    JavaValue GetStatic(JavaHandle javaClass, const std::string& field) override;
    JavaValue CallStatic(JavaHandle javaClass, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue Call(JavaHandle object, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaHandle CurrentActivity() override;
    void Release(JavaHandle handle) override;
    std::string TakeShareNotice() override;

    int sdkInt() const { return m_sdkInt; }
    void SetSdkInt(int sdkInt) { m_sdkInt = sdkInt; }
    const std::vector<std::string>& calls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    size_t liveHandles() const { return m_objects.size(); }  // obtained and not yet released

    static std::string Describe(const JavaValue& value);

protected:
    // Every call record line passes here before the call acts; a test bridge may throw from it.
    virtual void OnCall(const std::string& line);

private:
    enum class Kind { Class, Intent, File, Uri, Activity };
    struct JObject {
        Kind kind = Kind::Class;
        std::string name;  // Class: the class name; File and Uri: the path
        std::string action, type;
        std::map<std::string, JavaValue> extras;
        int32_t chooserOf = 0;  // a chooser intent: the copy of the intent it wraps
    };
    JObject& Get(JavaHandle handle, const char* what);
    JavaHandle Make(JObject object);
    std::string ClassName(JavaHandle javaClass) const;  // for the call record
    SharedIntent ToShare(const JObject& intent, const std::string& chooserTitle);
    void Record(std::string line);
    template <class F>
    auto Guarded(const std::string& line, F&& act);

    ShareHandler m_onShare;
    std::string m_shareNotice;  // from the last share carried out, until taken
    int m_sdkInt;
    int32_t m_nextId = 1;
    int32_t m_nextWrapped = 1;
    std::map<int32_t, JObject> m_objects;
    std::map<int32_t, JObject> m_wrapped;  // intents held by choosers (not handles of the caller)
    std::vector<std::string> m_calls;
};

}  // namespace zb
