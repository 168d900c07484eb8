// Sharing through the Android bridge: the calls and their order as a phone would see them, the
// score text, the choice by API level, and a failing call.
#include <filesystem>
#include <fstream>

#include "ServiceFixture.hpp"
#include "engine/platform/Clipboard.hpp"
#include "engine/services/DesktopAndroidBridge.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/ui/UIRoot.hpp"
#include "src/framework/ToastNotice.hpp"
#include "src/services/AndroidShareUsing.hpp"

using Calls = std::vector<std::string>;

// Presses the share component's buttons and compares what the recording bridge kept: the call
// lines, the finished shares and the handles still held. The base fixture supplies the engine, the
// bridge and the managers object, so its set-up has to run before the component is added. Call
// lists are compared whole, so an extra call, a changed order or a shifted handle number fails a
// test. The last two tests install other services on the same engine, and from then on they read
// the newly installed bridge instead of the one from the set-up.
class ShareTest : public ServiceFixture {
protected:
    void SetUp() override
    {
        // The base goes first because Add needs the managers object and Frames needs the engine,
        // and both are made there.
        ServiceFixture::SetUp();
        m_share = Add<AndroidShareUsing>();
        // One frame passes before the test body, so whatever the component does on its first frame
        // is over before a button is pressed.
        Frames(1);
    }
    zb::RecordingAndroidBridge& Bridge() { return *m_services.bridge; }
    AndroidShareUsing* m_share = nullptr;
};

// The send intent of a text share, from the intent class to the releases, the last obtained first.
// Handles are numbered from `first` (a bridge numbers them in the order they are obtained).
Calls TextShareCalls(const std::string& subject, const std::string& text, int first = 1)
{
    // A text share holds four handles: the class, the intent, the activity and the chooser. With
    // `first` 7, h(0) is "#7" and h(3) is "#10".
    auto h = [first](int i) { return "#" + std::to_string(first + i); };
    return {
        "FindClass android.content.Intent -> " + h(0),
        "NewObject android.content.Intent() -> " + h(1),
        "GetStatic android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
        "Call " + h(1) + ".setAction(\"android.intent.action.SEND\")",
        "Call " + h(1) + ".setType(\"text/plain\")",
        "GetStatic android.content.Intent.EXTRA_SUBJECT -> \"android.intent.extra.SUBJECT\"",
        "Call " + h(1) + ".putExtra(\"android.intent.extra.SUBJECT\", \"" + subject + "\")",
        "GetStatic android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
        "Call " + h(1) + ".putExtra(\"android.intent.extra.TEXT\", \"" + text + "\")",
        "CurrentActivity -> " + h(2),
        "CallStatic android.content.Intent.createChooser(" + h(1) + ", \"Share Via\") -> " + h(3),
        "Call " + h(2) + ".startActivity(" + h(3) + ")",
        "Release " + h(3),
        "Release " + h(2),
        "Release " + h(1),
        "Release " + h(0),
    };
}

TEST_F(ShareTest, RecommendationIsATextShareOfTheStorePage)
{
    m_share->OnButtonShare();
    // The whole list starts at handle #1 with the intent class, so a recommendation must not read
    // the API level first, as the score share does.
    EXPECT_EQ(Bridge().calls(), TextShareCalls("Zimbal", zb::ServiceSettings::FAKE_STORE_URL));
    ASSERT_EQ(Bridge().shares().size(), 1u);
    const zb::SharedIntent& s = Bridge().shares()[0];
    EXPECT_EQ(s.chooserTitle, "Share Via");
    EXPECT_EQ(s.type, "text/plain");
    EXPECT_EQ(s.subject, "Zimbal");
    EXPECT_EQ(s.text, zb::ServiceSettings::FAKE_STORE_URL);
    EXPECT_EQ(Bridge().liveHandles(), 0u);
}

TEST_F(ShareTest, ScoreSentences)
{
    const std::pair<int32_t, const char*> cases[] = {
        {0, "My highest score is 0 and you?"},
        {12, "My highest score is 12 and you?"},
        {2147483647, "My highest score is 2147483647 and you?"},
    };
    // The last case is the largest int32_t, which has to print as ten digits without a sign.
    for (auto [best, sentence] : cases) EXPECT_EQ(AndroidShareUsing::ScoreSentence(best), sentence);
}

TEST_F(ShareTest, ScoreShareTwiceGivesTheSameText)
{
    User().bestScore = 0;
    // The text has a real line break here. The bridge writes it as a backslash and an n in its
    // call lines, which is why the expected call further down is spelled differently.
    const std::string text = std::string("My highest score is 0 and you?\n") + zb::ServiceSettings::FAKE_STORE_URL;
    for (int press = 0; press < 2; ++press) {
        // Clearing drops the call lines but not the finished shares or the handle count: two
        // shares are found after the loop, and the second press goes on from #6.
        Bridge().ClearCalls();
        m_share->OnButtonScoreShare();
        EXPECT_EQ(m_share->title2, "My highest score is 0 and you?");
        // Checked after both presses, because a text built by appending to the field would be
        // right the first time and doubled the second.
        EXPECT_EQ(m_share->body2, text);
    }
    ASSERT_EQ(Bridge().shares().size(), 2u);
    EXPECT_EQ(Bridge().shares()[1].text, text);
    // The second press alone: the API level is read (its class released), then the text share.
    // The first press used handles #1 to #5.
    Calls expected = {"FindClass android.os.Build$VERSION -> #6", "GetStatic android.os.Build$VERSION.SDK_INT -> 33",
                      "Release #6"};
    // The text share starts at 7 because the class read for the API level has already taken #6.
    for (const std::string& line : TextShareCalls(
             "Zimbal", "My highest score is 0 and you?\\n" + std::string(zb::ServiceSettings::FAKE_STORE_URL), 7))
        expected.push_back(line);
    EXPECT_EQ(Bridge().calls(), expected);
}

TEST_F(ShareTest, ApiLevelChoosesTextOrScreenshot)
{
    // The switch lies between 23 and 24: up to 23 the screenshot is sent, from 24 the text alone.
    // Both neighbours are listed, so a limit moved by one fails.
    const std::pair<int, const char*> cases[] = {
        {21, "image/*"}, {23, "image/*"}, {24, "text/plain"}, {33, "text/plain"}};
    for (auto [level, type] : cases) {
        SCOPED_TRACE(level);
        Bridge().SetSdkInt(level);
        // The bridge keeps its shares across the rounds, so the count is compared with the one
        // before the press.
        size_t before = Bridge().shares().size();
        // The same component is asked at four levels in turn, so a level remembered from an
        // earlier round would fail here.
        EXPECT_EQ(m_share->getSDKInt(), level);
        m_share->OnButtonScoreShare();
        ASSERT_EQ(Bridge().shares().size(), before + 1) << "one share per press";
        EXPECT_EQ(Bridge().shares().back().type, type);
    }
}

TEST_F(ShareTest, ScreenshotShareCallOrder)
{
    User().bestScore = 7;
    const std::string path = AndroidShareUsing::ShareImagePath();
    EXPECT_EQ(std::filesystem::path(path).filename(), "ShareImage.png");
    EXPECT_EQ(std::filesystem::path(path).parent_path(), m_dir);
    // Called directly and not through the score button, so no API level is read and the intent
    // class gets #1.
    m_share->ShareAndroidImageWithText();

    // Whether the file exists decides which calls are expected below. A missing picture fails the
    // next check, but the call order is still compared for that case.
    const bool written = std::filesystem::exists(path);
    EXPECT_TRUE(written) << "the headless renderer draws the frame that is shared";
    const std::string body = "My highest score is 7 and you?\\n" + std::string(zb::ServiceSettings::FAKE_STORE_URL);
    Calls expected = {
        "FindClass android.content.Intent -> #1",
        "NewObject android.content.Intent() -> #2",
        "GetStatic android.content.Intent.ACTION_SEND -> \"android.intent.action.SEND\"",
        "Call #2.setAction(\"android.intent.action.SEND\")",
        "Call #2.setType(\"image/*\")",
        "GetStatic android.content.Intent.EXTRA_SUBJECT -> \"android.intent.extra.SUBJECT\"",
        "Call #2.putExtra(\"android.intent.extra.SUBJECT\", \"Zimbal\")",
        "GetStatic android.content.Intent.EXTRA_TITLE -> \"android.intent.extra.TITLE\"",
        "Call #2.putExtra(\"android.intent.extra.TITLE\", \"My highest score is 7 and you?\")",
        "GetStatic android.content.Intent.EXTRA_TEXT -> \"android.intent.extra.TEXT\"",
        "Call #2.putExtra(\"android.intent.extra.TEXT\", \"" + body + "\")",
        "FindClass java.io.File -> #3",
        "NewObject java.io.File(\"" + path + "\") -> #4",
        "FindClass android.net.Uri -> #5",
        "CallStatic android.net.Uri.fromFile(#4) -> #6",
        std::string("Call #4.exists() -> ") + (written ? "true" : "false"),
    };
    // The stream extra is added only when the picture exists. Its name is a plain string and takes
    // no handle, so the chooser is #7 with or without this branch.
    if (written) {
        expected.push_back("GetStatic android.content.Intent.EXTRA_STREAM -> \"android.intent.extra.STREAM\"");
        expected.push_back("Call #2.putExtra(\"android.intent.extra.STREAM\", #6)");
    }
    // Here the chooser is made before the activity is fetched, the reverse of the text share, so
    // the activity is #8 and is released first.
    for (const char* line : {"CallStatic android.content.Intent.createChooser(#2, \"Share Via\") -> #7",
                             "CurrentActivity -> #8", "Call #8.startActivity(#7)", "Release #8", "Release #7",
                             "Release #6", "Release #5", "Release #4", "Release #3", "Release #2", "Release #1"})
        expected.push_back(line);
    EXPECT_EQ(Bridge().calls(), expected);
    ASSERT_EQ(Bridge().shares().size(), 1u);
    EXPECT_EQ(Bridge().shares()[0].type, "image/*");
    EXPECT_EQ(Bridge().shares()[0].streamPath, written ? path : "");
}

TEST_F(ShareTest, AFailingCallEndsTheShareAndReleasesEverything)
{
    // The four names stop the share at different depths: SDK_INT before the kind of share is
    // chosen, the intent class at its first call, and startActivity when the intent, the activity
    // and the chooser are already held.
    for (const char* failing : {"startActivity", "createChooser", "FindClass android.content.Intent", "SDK_INT"}) {
        SCOPED_TRACE(failing);
        // Each round gets a new bridge, so an earlier failure rule cannot linger. The checks use
        // this local result because Bridge() still refers to the one from the set-up.
        auto services = zb::InstallScriptedServices(*m_engine);
        services.bridge->FailOn(failing);
        // Drops the lines logged so far, so that the log read below belongs to this press.
        TakeLog();
        m_share->OnButtonScoreShare();
        EXPECT_TRUE(services.bridge->shares().empty());
        EXPECT_EQ(services.bridge->liveHandles(), 0u);
        auto log = TakeLog();
        ASSERT_FALSE(log.empty());
        // The error has to be the last line, so a message logged after the failure also breaks
        // this check.
        EXPECT_EQ(log.back().first, zb::LogLevel::Error);
        EXPECT_NE(log.back().second.find("Share: "), std::string::npos) << log.back().second;
    }
}

TEST_F(ShareTest, OnTheDesktopAShareSaysWhatItDidAndThePictureIsRgb)
{
    zb::GameObject::Create("UI Root")->AddComponent<zb::UIRoot>();  // where the notice shows
    zb::InstallDesktopServices(*m_engine, zb::ServiceSettings::Defaults());
    // The engine hands out the general bridge type. The cast proves that the desktop one is
    // installed and gives access to SetSdkInt.
    auto* desktop = dynamic_cast<zb::DesktopAndroidBridge*>(m_engine->GetService<zb::AndroidBridge>());
    ASSERT_NE(desktop, nullptr);
    User().bestScore = 12;
    struct Case {
        int sdkInt;
        const char* notice;
        bool picture;
    };
    for (Case c :
         {Case{33, "Copied to the clipboard", false}, Case{23, "Copied to the clipboard, screenshot saved", true}}) {
        SCOPED_TRACE(c.sdkInt);
        // Removes the picture of an earlier round or press, so that finding one afterwards proves
        // this press wrote it.
        std::filesystem::remove(AndroidShareUsing::ShareImagePath());
        desktop->SetSdkInt(c.sdkInt);
        m_share->OnButtonScoreShare();
        ToastNotice* toast = ToastNotice::Current();
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(toast->showing());
        EXPECT_EQ(toast->text(), c.notice);
        // The clipboard text is the same at both levels; the screenshot comes in addition to it.
        EXPECT_EQ(zb::Clipboard::text(),
                  "My highest score is 12 and you?\n" + std::string(zb::ServiceSettings::FAKE_STORE_URL));
        std::ifstream png(AndroidShareUsing::ShareImagePath(), std::ios::binary);
        EXPECT_EQ(png.is_open(), c.picture);
        if (!png.is_open()) continue;
        // The PNG header: bit depth 8 and colour type 2 (RGB, no alpha channel) right after the size.
        std::vector<unsigned char> head(26);
        // The 26 bytes are 8 of signature, 4 of chunk length, 4 of chunk type, 8 for width and
        // height, then the two checked ones at 24 and 25. A shorter file leaves zeros there and
        // fails.
        png.read(reinterpret_cast<char*>(head.data()), 26);
        EXPECT_EQ(head[24], 8);
        EXPECT_EQ(head[25], 2);
    }
}
