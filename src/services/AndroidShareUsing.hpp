#pragma once
// Sharing through Android's share chooser: a recommendation with the store page, the best score
// as text, or a screenshot. Each share builds a send intent, wraps it in a chooser titled
// "Share Via" and starts it from the current activity, all through the engine's Android bridge.
// A failing bridge call ends that share with an error in the log; every handle obtained is
// released on the way out, the last obtained first, and no game state changes.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/OperationTable.hpp"
#include "engine/core/Ref.hpp"

namespace zb {
class AndroidBridge;
class Camera;
}  // namespace zb

class AndroidShareUsing : public zb::Component {
    ZB_COMPONENT(AndroidShareUsing)
public:
    static constexpr const char* SHARE_IMAGE_FILE = "ShareImage.png";
    static constexpr const char* SCORE_SENTENCE = "My highest score is {0} and you?";

    const std::string subject = "Zimbal";
    const std::string body;  // the store page address (a deployment setting)
    const std::string subject2 = "Zimbal";
    std::string title2;  // the last score sentence built
    std::string body2;   // the last score text built: the sentence, a line break, the store page
    zb::Ref<zb::Camera> m_scamera;

    AndroidShareUsing();
    AndroidShareUsing(const AndroidShareUsing&) = default;

    void OnButtonShare();
    // Text on API level 24 and above, a screenshot below.
    void OnButtonScoreShare();
    void OnButtonShareScoreVer24();
    void ShareAndroidImageWithText();
    // The platform's API level; 0 (logged) when the bridge cannot tell.
    int32_t getSDKInt();

    // The score sentence for a best score: "My highest score is 12 and you?".
    static std::string ScoreSentence(int32_t bestScore);
    // Where the screenshot goes: the persistent data directory.
    static std::string ShareImagePath();

    void VisitRefs(const zb::RefVisitor& v) override { v(m_scamera); }
    const zb::OperationTable& Operations() const override;

private:
    void BuildScoreText();
    void ShareText(const std::string& shareSubject, const std::string& text);
    // Captures the screen into ShareImage.png; false (logged, an older file removed) on failure.
    bool WriteScreenshot(const std::string& path);
    static int32_t ReadSdkInt(zb::AndroidBridge& bridge);
    static void TellShareOutcome(zb::AndroidBridge& bridge);
    static zb::AndroidBridge* Bridge();
};
