/*
 * Shares the game's link or the best score through Android's chooser, by building an Intent over
 * the Java bridge. The score button reads the API level first: above 23 it sends text alone,
 * otherwise it saves a screenshot and sends that with the text. BuildScoreText fills title2 and
 * body2 from the save, so it has to run before either score share reads them. Bridge errors are
 * caught and logged within each share, and a notice from the bridge, if there is one, is shown
 * afterwards.
 */
#include "src/services/AndroidShareUsing.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/ScreenCapture.hpp"
#include "engine/media/Texture2D.hpp"
#include "engine/services/AndroidBridge.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/platform/SafeFile.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/ToastNotice.hpp"

namespace {

constexpr const char* INTENT_CLASS = "android.content.Intent";
constexpr const char* CHOOSER_TITLE = "Share Via";

// Handles obtained during one share, released the last obtained first however the share ends.
class HandleScope {
public:
    explicit HandleScope(zb::AndroidBridge& bridge) : m_bridge(bridge) {}
    // A copy would release the same handles a second time.
    HandleScope(const HandleScope&) = delete;
    HandleScope& operator=(const HandleScope&) = delete;
    ~HandleScope()
    {
        for (auto it = m_handles.rbegin(); it != m_handles.rend(); ++it) m_bridge.Release(*it);
    }
    zb::JavaHandle Keep(zb::JavaHandle h)
    {
        // An empty handle is passed back but not stored, so the destructor releases only real
        // ones.
        if (h) m_handles.push_back(h);
        return h;
    }
    zb::JavaHandle Keep(const zb::JavaValue& v)
    {
        // A Java value that holds something other than a handle, such as a number or text, becomes
        // an empty handle here.
        const zb::JavaHandle* h = std::get_if<zb::JavaHandle>(&v);
        return Keep(h ? *h : zb::JavaHandle{});
    }

private:
    zb::AndroidBridge& m_bridge;
    std::vector<zb::JavaHandle> m_handles;
};

}  // namespace

// Until BuildScoreText runs, body2 is just a line break and the store link, with no score
// sentence.
AndroidShareUsing::AndroidShareUsing()
    : body(zb::ServiceSettings::Current().storeUrl), body2("\n" + zb::ServiceSettings::Current().storeUrl)
{
}

zb::AndroidBridge* AndroidShareUsing::Bridge()
{
    zb::Engine* engine = zb::Engine::CurrentOrNull();
    zb::AndroidBridge* bridge = engine ? engine->GetService<zb::AndroidBridge>() : nullptr;
    if (!bridge) zb::Log::Error("Share: no Android bridge is installed");
    return bridge;
}

std::string AndroidShareUsing::ScoreSentence(int32_t bestScore)
{
    std::string sentence = SCORE_SENTENCE;
    // With a best score of 120, the three characters {0} become 120. SCORE_SENTENCE must contain
    // {0}: without it find returns npos and replace throws std::out_of_range.
    sentence.replace(sentence.find("{0}"), 3, std::to_string(bestScore));
    return sentence;
}

std::string AndroidShareUsing::ShareImagePath()
{
    zb::Engine* engine = zb::Engine::CurrentOrNull();
    std::string dir = engine ? engine->persistentDataPath() : std::string();
    // Without an engine the directory is empty, so the result is the bare file name, relative to
    // the working directory.
    return (std::filesystem::path(dir) / SHARE_IMAGE_FILE).string();
}

void AndroidShareUsing::ShareText(const std::string& shareSubject, const std::string& text)
{
    zb::AndroidBridge* bridge = Bridge();
    if (!bridge) return;
    try {
        // Declared inside the try so that the handles are released before the catch block runs and
        // before the outcome is told.
        HandleScope handles(*bridge);
        zb::JavaHandle intentClass = handles.Keep(bridge->FindClass(INTENT_CLASS));
        zb::JavaHandle intent = handles.Keep(bridge->NewObject(intentClass, {}));
        bridge->Call(intent, "setAction", {bridge->GetStatic(intentClass, "ACTION_SEND")});
        bridge->Call(intent, "setType", {std::string("text/plain")});
        bridge->Call(intent, "putExtra", {bridge->GetStatic(intentClass, "EXTRA_SUBJECT"), shareSubject});
        bridge->Call(intent, "putExtra", {bridge->GetStatic(intentClass, "EXTRA_TEXT"), text});
        zb::JavaHandle activity = handles.Keep(bridge->CurrentActivity());
        zb::JavaHandle chooser =
            handles.Keep(bridge->CallStatic(intentClass, "createChooser", {intent, std::string(CHOOSER_TITLE)}));
        bridge->Call(activity, "startActivity", {chooser});
    } catch (const zb::AndroidBridgeError& e) {
        zb::Log::Error(std::string("Share: the text share failed: ") + e.what());
    }
    // Reached after a failed share too, since the catch above does not return.
    TellShareOutcome(*bridge);
}

void AndroidShareUsing::TellShareOutcome(zb::AndroidBridge& bridge)
{
    // Where no share sheet comes up (the desktop), a short notice says what became of the share.
    const std::string notice = bridge.TakeShareNotice();
    if (!notice.empty()) ToastNotice::Show(notice);
}

void AndroidShareUsing::OnButtonShare() { ShareText(subject, body); }

void AndroidShareUsing::BuildScoreText()
{
    SaveData* save = SaveData::Instance();
    // A missing save counts as a best score of 0. Both callers in this class check for the save
    // first, so they never share that 0.
    int32_t best = save ? save->save.user.bestScore : 0;
    title2 = ScoreSentence(best);
    body2 = title2 + "\n" + zb::ServiceSettings::Current().storeUrl;
}

void AndroidShareUsing::OnButtonShareScoreVer24()
{
    if (!SaveData::Instance()) {
        zb::Log::Error("Share: the save data is gone; no score to share");
        return;
    }
    BuildScoreText();
    ShareText(subject2, body2);
}

int32_t AndroidShareUsing::ReadSdkInt(zb::AndroidBridge& bridge)
{
    HandleScope handles(bridge);
    zb::JavaHandle version = handles.Keep(bridge.FindClass("android.os.Build$VERSION"));
    zb::JavaValue level = bridge.GetStatic(version, "SDK_INT");
    const int32_t* value = std::get_if<int32_t>(&level);
    // Throwing lets callers handle a wrong type in the same catch as a failed bridge call.
    if (!value) throw zb::AndroidBridgeError("SDK_INT is not an integer");
    return *value;
}

int32_t AndroidShareUsing::getSDKInt()
{
    // Here 0 stands for an unknown level, whether the bridge is missing or the read failed.
    // OnButtonScoreShare calls ReadSdkInt itself, because a 0 would look like an old device and
    // choose the picture share.
    zb::AndroidBridge* bridge = Bridge();
    if (!bridge) return 0;
    try {
        return ReadSdkInt(*bridge);
    } catch (const zb::AndroidBridgeError& e) {
        zb::Log::Error(std::string("Share: cannot read the API level: ") + e.what());
        return 0;
    }
}

void AndroidShareUsing::OnButtonScoreShare()
{
    zb::AndroidBridge* bridge = Bridge();
    if (!bridge) return;
    int32_t level = 0;
    try {
        level = ReadSdkInt(*bridge);
    } catch (const zb::AndroidBridgeError& e) {
        // Not knowing the level, sharing either way could be the wrong one: the press ends here.
        zb::Log::Error(std::string("Share: the score share failed: ") + e.what());
        return;
    }
    if (level > 23)
        OnButtonShareScoreVer24();
    else
        ShareAndroidImageWithText();
}

bool AndroidShareUsing::WriteScreenshot(const std::string& path)
{
    std::error_code ec;
    // Empty means no failure so far; each step that fails puts its reason here, and the write is
    // tried only while it is still empty.
    std::string failure;
    std::shared_ptr<zb::Texture2D> shot = zb::ScreenCapture::CaptureTexture();
    std::vector<uint8_t> png;
    if (!shot) {
        failure = "the screen could not be captured";
    } else {
        // The shared picture is 24-bit RGB: whatever alpha the frame carried is dropped.
        if (!shot->EncodePng(png, true)) failure = "the screenshot could not be encoded";
    }
    if (failure.empty()) {
        std::string error;
        // PNG data may contain zero bytes, so the view is given an explicit size instead of
        // relying on a terminator.
        if (zb::SafeFile::Replace(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()), error))
            return true;
        failure = "cannot write " + path + ": " + error;
    }
    // An older screenshot left in place would be shared as if it were this one.
    std::filesystem::remove(path, ec);
    zb::Log::Error("Share: " + failure + "; sharing without a picture");
    return false;
}

void AndroidShareUsing::ShareAndroidImageWithText()
{
    zb::AndroidBridge* bridge = Bridge();
    if (!bridge) return;
    const std::string path = ShareImagePath();
    // The result is not needed: a failed write removes the file, and the exists check below then
    // leaves the picture out.
    WriteScreenshot(path);
    // The picture goes with the current best score (title2 and body2 are built afresh).
    if (SaveData::Instance()) BuildScoreText();
    try {
        HandleScope handles(*bridge);
        zb::JavaHandle intentClass = handles.Keep(bridge->FindClass(INTENT_CLASS));
        zb::JavaHandle intent = handles.Keep(bridge->NewObject(intentClass, {}));
        bridge->Call(intent, "setAction", {bridge->GetStatic(intentClass, "ACTION_SEND")});
        bridge->Call(intent, "setType", {std::string("image/*")});
        bridge->Call(intent, "putExtra", {bridge->GetStatic(intentClass, "EXTRA_SUBJECT"), subject2});
        bridge->Call(intent, "putExtra", {bridge->GetStatic(intentClass, "EXTRA_TITLE"), title2});
        bridge->Call(intent, "putExtra", {bridge->GetStatic(intentClass, "EXTRA_TEXT"), body2});
        zb::JavaHandle fileClass = handles.Keep(bridge->FindClass("java.io.File"));
        zb::JavaHandle file = handles.Keep(bridge->NewObject(fileClass, {path}));
        zb::JavaHandle uriClass = handles.Keep(bridge->FindClass("android.net.Uri"));
        zb::JavaHandle uri = handles.Keep(bridge->CallStatic(uriClass, "fromFile", {file}));
        zb::JavaValue exists = bridge->Call(file, "exists", {});
        // The picture is attached only when Java answers with a true boolean. Any other answer
        // leaves an Intent that still carries the subject, title and text.
        if (const bool* yes = std::get_if<bool>(&exists); yes && *yes)
            bridge->Call(intent, "putExtra", {bridge->GetStatic(intentClass, "EXTRA_STREAM"), uri});
        zb::JavaHandle chooser =
            handles.Keep(bridge->CallStatic(intentClass, "createChooser", {intent, std::string(CHOOSER_TITLE)}));
        zb::JavaHandle activity = handles.Keep(bridge->CurrentActivity());
        bridge->Call(activity, "startActivity", {chooser});
    } catch (const zb::AndroidBridgeError& e) {
        zb::Log::Error(std::string("Share: the screenshot share failed: ") + e.what());
    }
    TellShareOutcome(*bridge);
}

const zb::OperationTable& AndroidShareUsing::Operations() const
{
    // Built once, on the first call; being static, it stays valid for callers that hold the
    // returned reference.
    static const zb::OperationTable table = zb::OperationTable::Of<AndroidShareUsing>({
        {"OnButtonShare", &AndroidShareUsing::OnButtonShare},
        {"OnButtonScoreShare", &AndroidShareUsing::OnButtonScoreShare},
        {"OnButtonShareScoreVer24", &AndroidShareUsing::OnButtonShareScoreVer24},
        {"ShareAndroidImageWithText", &AndroidShareUsing::ShareAndroidImageWithText},
        {"getSDKInt", &AndroidShareUsing::getSDKInt},
        {"BuildScoreText", &AndroidShareUsing::BuildScoreText},
        {"WriteScreenshot", &AndroidShareUsing::WriteScreenshot},
    });
    return table;
}
