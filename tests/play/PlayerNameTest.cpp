// The player names themselves from the RANKING view: the NAME button opens the entry on the name
// they are shown by, what they type goes through the engine's text entry, a name the board
// would refuse is refused in the entry and never kept, a kept one is in settings.json, goes with
// the next upload and is there again after a restart.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "PlayFixture.hpp"
#include "ScreenPaths.hpp"
#include "engine/core/Input.hpp"
#include "engine/services/DesktopServices.hpp"
#include "engine/services/LocalGameServicesClient.hpp"
#include "engine/ui/GUI.hpp"

namespace {

// An address nobody answers at (a loopback port bound and closed again): the board is offline,
// as on a train, and naming works all the same.
std::string UnansweredUrl()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        ADD_FAILURE() << "no loopback port to leave unanswered";
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
}

class PlayerName : public ::testing::Test {
protected:
    PlayFixture game{1, false, [url = UnansweredUrl()](zb::Engine& engine) {
                         zb::ServiceSettings settings = zb::ServiceSettings::Defaults();
                         settings.leaderboardUrl = url;
                         zb::InstallDesktopServices(engine, settings);
                     }};

    zb::LocalGameServicesClient& Board()
    {
        return *static_cast<zb::LocalGameServicesClient*>(game.engine().GetService<zb::GameServicesClient>());
    }
    // Where the overlay drew a button in the last frame.
    zb::Vector2 ButtonCentre(const std::string& text)
    {
        for (const zb::GuiCommand& c : zb::GUI::Commands())
            if (c.kind == zb::GuiCommand::Kind::Button && c.text == text)
                return {c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2};
        ADD_FAILURE() << "no button " << text;
        return {};
    }
    bool Drawn(const std::string& text)
    {
        for (const zb::GuiCommand& c : zb::GUI::Commands())
            if (c.text == text) return true;
        return false;
    }
    void OpenEntry()
    {
        ASSERT_TRUE(game.Click(screens::TITLE + "/LeaderboardButton"));
        game.Frames(2);
        ASSERT_TRUE(Board().leaderboardShowing());
        game.TapGui(ButtonCentre(zb::LocalGameServicesClient::NAME_BUTTON));
        game.Frames(1);
        ASSERT_TRUE(Board().namingOpen());
    }
    void Type(const std::string& text) { game.engine().input().QueueText(text); }
    void Edit(zb::TextEdit edit, int times = 1)
    {
        for (int i = 0; i < times; ++i) game.engine().input().QueueTextEdit(edit);
    }
    nlohmann::json Settings()
    {
        std::ifstream in(game.dataDir() / "settings.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }
};

TEST_F(PlayerName, TypedInTheRankingViewKeptInSettingsAndSentWithTheNextUpload)
{
    const std::string generated = Settings().at("playerName");
    EXPECT_EQ(Board().displayName(), generated);
    ASSERT_NO_FATAL_FAILURE(OpenEntry());
    EXPECT_EQ(zb::Input::textEntry().text, generated) << "the entry starts on the name shown";
    EXPECT_TRUE(Drawn(generated + "|")) << "the text with its caret";

    // Emptied with Backspace and kept: refused in the entry, nothing kept.
    Edit(zb::TextEdit::Backspace, 20);
    Edit(zb::TextEdit::Keep);
    game.Frames(2);
    EXPECT_TRUE(Board().namingOpen());
    EXPECT_EQ(Board().nameMessage(), "The name is empty");
    EXPECT_TRUE(Drawn("The name is empty"));
    EXPECT_EQ(Settings().at("playerName"), generated);

    Type("Zoë  Kite");  // two spaces in a row
    Edit(zb::TextEdit::Keep);
    game.Frames(2);
    EXPECT_EQ(Board().nameMessage(), "The name starts with a space or has two in a row");
    EXPECT_EQ(zb::Input::textEntry().text, "Zoë  Kite") << "left as typed, to be put right";

    Edit(zb::TextEdit::Backspace, 5);
    Type("Kite");
    game.Frames(1);
    game.TapGui(ButtonCentre(zb::LocalGameServicesClient::KEEP_BUTTON));
    game.Frames(1);
    EXPECT_FALSE(Board().namingOpen());
    EXPECT_FALSE(zb::Input::textEntry().open);
    EXPECT_EQ(Settings().at("playerName"), "Zoë Kite");
    ASSERT_NE(Board().online(), nullptr);
    EXPECT_EQ(Board().online()->name(), "Zoë Kite");
    EXPECT_TRUE(Drawn("You are shown as Zoë Kite")) << "offline: no row of theirs to rename";

    // Escape leaves the entry and keeps the name as it was.
    game.TapGui(ButtonCentre(zb::LocalGameServicesClient::NAME_BUTTON));
    Type("!!!");
    Edit(zb::TextEdit::Cancel);
    game.Frames(2);
    EXPECT_FALSE(Board().namingOpen());
    EXPECT_EQ(Settings().at("playerName"), "Zoë Kite");

    game.Restart();
    EXPECT_EQ(Board().displayName(), "Zoë Kite");
    EXPECT_EQ(Board().online()->name(), "Zoë Kite");
}

}  // namespace
