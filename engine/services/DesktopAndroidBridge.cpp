/*
 * Imitates in memory the few Android classes a share needs. Objects live in m_objects under their
 * handle's number until Release, and operations that can fail run through Guarded, which leaves a
 * line in the call record either way. A share is an intent filled in by Call and optionally
 * wrapped by createChooser; startActivity flattens it with ToShare into a SharedIntent and passes
 * that to m_onShare. The words the handler returns wait in m_shareNotice until TakeShareNotice
 * collects them.
 */
#include "engine/services/DesktopAndroidBridge.hpp"

#include <filesystem>
#include <system_error>
#include <utility>

namespace zb {

namespace {

// FindClass accepts these four names and no others. A further class needs its name in that test as
// well as a branch in the operation that is to support it.
constexpr const char* INTENT = "android.content.Intent";
constexpr const char* URI = "android.net.Uri";
constexpr const char* FILE_CLASS = "java.io.File";
constexpr const char* BUILD_VERSION = "android.os.Build$VERSION";

// The values Android gives these constants, so a recorded share reads as it would on a phone.
const std::map<std::string, std::string>& IntentConstants()
{
    // GetStatic hands these values to callers, who pass them back as actions and extra keys.
    // ToShare looks extras up by the same literal strings, so the two must agree. ACTION_SEND and
    // ACTION_CHOOSER are also fetched with at() and have to stay in the table.
    static const std::map<std::string, std::string> constants = {
        {"ACTION_SEND", "android.intent.action.SEND"},     {"ACTION_CHOOSER", "android.intent.action.CHOOSER"},
        {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"}, {"EXTRA_TITLE", "android.intent.extra.TITLE"},
        {"EXTRA_TEXT", "android.intent.extra.TEXT"},       {"EXTRA_STREAM", "android.intent.extra.STREAM"},
    };
    return constants;
}

// Gives nullptr both for a missing argument and for one of another type, so a single test in the
// callers covers both. The pointer refers into args and lasts no longer than it does.
const std::string* AsString(const std::vector<JavaValue>& args, size_t i)
{
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

const JavaHandle* AsHandle(const std::vector<JavaValue>& args, size_t i)
{
    return i < args.size() ? std::get_if<JavaHandle>(&args[i]) : nullptr;
}

// Escapes newlines, quotes and backslashes, so a text of several lines still takes one line in the
// record and its end can be told from a quote inside it.
std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            (out += '\\') += c;
        else
            out += c;
    }
    return out + "\"";
}

// Writes the arguments as they appear in the record: a string a, the number 5 and a null give
// ("a", 5, null).
std::string ArgList(const std::vector<JavaValue>& args)
{
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ", ";
        out += DesktopAndroidBridge::Describe(args[i]);
    }
    return out + ")";
}

}  // namespace

DesktopAndroidBridge::DesktopAndroidBridge(ShareHandler onShare, int sdkInt)
    : m_onShare(std::move(onShare)), m_sdkInt(sdkInt)
{
}

// A handle with id 3 reads "#3". A null handle and an absent value both read "null", so the record
// does not tell them apart.
std::string DesktopAndroidBridge::Describe(const JavaValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(const std::string& s) const { return Quote(s); }
        std::string operator()(JavaHandle h) const { return h ? "#" + std::to_string(h.id) : "null"; }
    };
    return std::visit(Visitor{}, value);
}

void DesktopAndroidBridge::OnCall(const std::string&) {}

// Leaves the stored notice empty, so a second call returns nothing until another share sets one.
std::string DesktopAndroidBridge::TakeShareNotice() { return std::exchange(m_shareNotice, {}); }

void DesktopAndroidBridge::Record(std::string line) { m_calls.push_back(std::move(line)); }

// Looks up a live object or throws, with what naming the operation in the message. A nonzero id
// that is not in the map is reported as released. The reference points into m_objects and must not
// be used after that handle's Release.
DesktopAndroidBridge::JObject& DesktopAndroidBridge::Get(JavaHandle handle, const char* what)
{
    auto it = m_objects.find(handle.id);
    if (!handle || it == m_objects.end())
        throw AndroidBridgeError(std::string(what) + ": " + (handle ? "released" : "null") + " object #" +
                                 std::to_string(handle.id));
    return it->second;
}

// Runs while the record line is being built, before Guarded can catch anything, so it does not
// throw for a bad handle but falls back to its description. Get makes the real check afterwards.
std::string DesktopAndroidBridge::ClassName(JavaHandle javaClass) const
{
    auto it = m_objects.find(javaClass.id);
    return it != m_objects.end() && it->second.kind == Kind::Class ? it->second.name : Describe(javaClass);
}

JavaHandle DesktopAndroidBridge::Make(JObject object)
{
    // The counter only goes up, so a released handle does not come to mean a newer object; Get can
    // still recognise it as stale.
    JavaHandle h{m_nextId++};
    m_objects.emplace(h.id, std::move(object));
    return h;
}

// Each operation: the line is offered to OnCall before anything happens, then the call acts and
// records itself with its result; a failure is recorded and passed on.
template <class F>
auto DesktopAndroidBridge::Guarded(const std::string& line, F&& act)
{
    try {
        // Inside the try, so an AndroidBridgeError thrown by OnCall is recorded as this
        // operation's failure and act does not run. Exceptions of other types pass through without
        // a record line.
        OnCall(line);
        return act();
    } catch (const AndroidBridgeError& e) {
        Record(line + " !! " + e.what());
        throw;
    }
}

// Makes a new handle on each call, even for a class already found, so each result needs its own
// Release.
JavaHandle DesktopAndroidBridge::FindClass(const std::string& className)
{
    const std::string line = "FindClass " + className;
    return Guarded(line, [&] {
        if (className != INTENT && className != URI && className != FILE_CLASS && className != BUILD_VERSION)
            throw AndroidBridgeError("class not found: " + className);
        JObject c;
        c.kind = Kind::Class;
        c.name = className;
        JavaHandle h = Make(std::move(c));
        Record(line + " -> " + Describe(h));
        return h;
    });
}

JavaHandle DesktopAndroidBridge::NewObject(JavaHandle javaClass, const std::vector<JavaValue>& args)
{
    const std::string className = ClassName(javaClass);
    const std::string line = "NewObject " + className + ArgList(args);
    return Guarded(line, [&] {
        JObject& c = Get(javaClass, "NewObject");
        if (c.kind != Kind::Class) throw AndroidBridgeError("NewObject: not a class");
        JObject o;
        // Two constructors exist: an intent without arguments and a file from one path string.
        // Making a file object does not touch the disk; the path is just kept in name.
        if (c.name == INTENT && args.empty()) {
            o.kind = Kind::Intent;
        } else if (c.name == FILE_CLASS && args.size() == 1 && AsString(args, 0)) {
            o.kind = Kind::File;
            o.name = *AsString(args, 0);
        } else {
            throw AndroidBridgeError("no such constructor: " + c.name + ArgList(args));
        }
        JavaHandle h = Make(std::move(o));
        Record(line + " -> " + Describe(h));
        return h;
    });
}

JavaValue DesktopAndroidBridge::GetStatic(JavaHandle javaClass, const std::string& field)
{
    const std::string className = ClassName(javaClass);
    const std::string line = "GetStatic " + className + "." + field;
    return Guarded(line, [&] {
        JObject& c = Get(javaClass, "GetStatic");
        JavaValue v;
        // The kind is tested along with the name because file and URI objects keep a path in the
        // same name field.
        if (c.kind == Kind::Class && c.name == INTENT && IntentConstants().count(field)) {
            v = IntentConstants().at(field);
        } else if (c.kind == Kind::Class && c.name == BUILD_VERSION && field == "SDK_INT") {
            // The version comes from the constructor's sdkInt, so callers that branch on it can be
            // run as on different Android versions.
            v = int32_t(m_sdkInt);
        } else {
            throw AndroidBridgeError("no such field: " + c.name + "." + field);
        }
        Record(line + " -> " + Describe(v));
        return v;
    });
}

JavaValue DesktopAndroidBridge::CallStatic(JavaHandle javaClass, const std::string& method,
                                           const std::vector<JavaValue>& args)
{
    const std::string className = ClassName(javaClass);
    const std::string line = "CallStatic " + className + "." + method + ArgList(args);
    return Guarded(line, [&] {
        JObject& c = Get(javaClass, "CallStatic");
        JObject o;
        if (c.kind == Kind::Class && c.name == INTENT && method == "createChooser" && args.size() == 2 &&
            AsHandle(args, 0) && AsString(args, 1)) {
            const JObject& target = Get(*AsHandle(args, 0), "createChooser");
            if (target.kind != Kind::Intent) throw AndroidBridgeError("createChooser: not an intent");
            // The chooser keeps its own copy: later changes to the caller's intent do not reach it.
            int32_t wrapped = m_nextWrapped++;
            // The copy sits outside m_objects under its own number, reachable only through the
            // chooser's chooserOf. Zero there means "not a chooser" to startActivity and Release,
            // so a copy's number must not be 0.
            m_wrapped.emplace(wrapped, target);
            o.kind = Kind::Intent;
            o.action = IntentConstants().at("ACTION_CHOOSER");
            o.extras["android.intent.extra.TITLE"] = *AsString(args, 1);
            o.chooserOf = wrapped;
        } else if (c.kind == Kind::Class && c.name == URI && method == "fromFile" && args.size() == 1 &&
                   AsHandle(args, 0)) {
            const JObject& file = Get(*AsHandle(args, 0), "fromFile");
            if (file.kind != Kind::File) throw AndroidBridgeError("fromFile: not a file");
            o.kind = Kind::Uri;
            o.name = file.name;
        } else {
            throw AndroidBridgeError("no such static method: " + c.name + "." + method + ArgList(args));
        }
        JavaHandle h = Make(std::move(o));
        Record(line + " -> " + Describe(h));
        return JavaValue{h};
    });
}

// Picks the operation by the object's kind, the method name and the number and types of the
// arguments; a mismatch in any of them ends in "no such method". The setters return null and
// change the intent in place.
JavaValue DesktopAndroidBridge::Call(JavaHandle object, const std::string& method, const std::vector<JavaValue>& args)
{
    const std::string line = "Call " + Describe(object) + "." + method + ArgList(args);
    return Guarded(line, [&] {
        JObject& o = Get(object, "Call");
        JavaValue result;
        if (o.kind == Kind::Intent && method == "setAction" && args.size() == 1 && AsString(args, 0)) {
            o.action = *AsString(args, 0);
        } else if (o.kind == Kind::Intent && method == "setType" && args.size() == 1 && AsString(args, 0)) {
            o.type = *AsString(args, 0);
        } else if (o.kind == Kind::Intent && method == "putExtra" && args.size() == 2 && AsString(args, 0)) {
            const JavaValue& value = args[1];
            // A handle has to name a live URI, so a null handle fails in Get. Any other value, an
            // absent one included, is stored as it is, and ToShare later reads anything but a
            // string as empty.
            if (const JavaHandle* h = std::get_if<JavaHandle>(&value)) {
                // A parcelable extra (the screenshot's URI) is kept by value, as Android copies it.
                const JObject& uri = Get(*h, "putExtra");
                if (uri.kind != Kind::Uri) throw AndroidBridgeError("putExtra: only a URI can be put as an object");
                o.extras[*AsString(args, 0)] = "file://" + uri.name;
            } else {
                o.extras[*AsString(args, 0)] = value;
            }
        } else if (o.kind == Kind::File && method == "exists" && args.empty()) {
            std::error_code ec;
            // The error_code form reports a file system error as false instead of throwing an
            // exception Guarded would not record. A directory gives false too.
            result = std::filesystem::is_regular_file(o.name, ec);
        } else if (o.kind == Kind::Activity && method == "startActivity" && args.size() == 1 && AsHandle(args, 0)) {
            const JObject& intent = Get(*AsHandle(args, 0), "startActivity");
            if (intent.kind != Kind::Intent) throw AndroidBridgeError("startActivity: not an intent");
            SharedIntent share;
            // For a chooser, only the title comes from the chooser itself; action, type and the
            // other extras come from the wrapped copy. That copy exists as long as the chooser has
            // not been released.
            if (intent.chooserOf) {
                auto title = intent.extras.find("android.intent.extra.TITLE");
                const std::string* t =
                    title == intent.extras.end() ? nullptr : std::get_if<std::string>(&title->second);
                share = ToShare(m_wrapped.at(intent.chooserOf), t ? *t : std::string());
            } else {
                share = ToShare(intent, "");
            }
            // Tests the action after unwrapping, so a chooser around an intent without an action
            // is refused, and so is a chooser around another chooser.
            if (share.action != IntentConstants().at("ACTION_SEND"))
                throw AndroidBridgeError("startActivity: no activity handles action " + share.action);
            // Recorded before the handler runs, so any bridge calls the handler makes are listed
            // after it. The early return keeps the common Record below from adding the line twice.
            Record(line);
            // Replaces an earlier notice nobody took; without a handler the notice becomes empty.
            m_shareNotice = m_onShare ? m_onShare(share) : std::string();
            return result;
        } else {
            throw AndroidBridgeError("no such method: " + method + ArgList(args));
        }
        Record(std::holds_alternative<std::monostate>(result) ? line : line + " -> " + Describe(result));
        return result;
    });
}

// Each call makes a separate activity object that the caller must release. Its kind is the one
// startActivity is accepted on.
JavaHandle DesktopAndroidBridge::CurrentActivity()
{
    const std::string line = std::string("CurrentActivity");
    return Guarded(line, [&] {
        JObject a;
        a.kind = Kind::Activity;
        JavaHandle h = Make(std::move(a));
        Record(line + " -> " + Describe(h));
        return h;
    });
}

void DesktopAndroidBridge::Release(JavaHandle handle)
{
    // Releasing never fails: it runs while unwinding from a failed share.
    Record("Release " + Describe(handle));
    // A null, unknown or already released handle is recorded and otherwise ignored, so releasing
    // twice does no harm.
    auto it = m_objects.find(handle.id);
    if (it == m_objects.end()) return;
    // The wrapped copy goes first, while the chooser that holds its number still exists; after the
    // next erase nothing would lead to it.
    if (it->second.chooserOf) m_wrapped.erase(it->second.chooserOf);
    m_objects.erase(it);
}

// Flattens an intent into plain strings. The caller passes the chooser's title separately, because
// title is filled from the intent's own extra.
SharedIntent DesktopAndroidBridge::ToShare(const JObject& intent, const std::string& chooserTitle)
{
    // A missing extra and one that is not a string, such as a number, both give an empty text.
    auto text = [&](const char* key) {
        auto it = intent.extras.find(key);
        const std::string* s = it == intent.extras.end() ? nullptr : std::get_if<std::string>(&it->second);
        return s ? *s : std::string();
    };
    SharedIntent share;
    share.chooserTitle = chooserTitle;
    share.action = intent.action;
    share.type = intent.type;
    share.subject = text("android.intent.extra.SUBJECT");
    share.title = text("android.intent.extra.TITLE");
    share.text = text("android.intent.extra.TEXT");
    std::string stream = text("android.intent.extra.STREAM");
    if (stream.rfind("file://", 0) == 0) share.streamPath = stream.substr(7);
    return share;
}

}  // namespace zb
