// The offline game services of the desktop: the local player, the leaderboard file and its
// damaged forms.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "ServiceFixture.hpp"
#include "engine/services/LocalGameServicesClient.hpp"
#include "engine/ui/GUI.hpp"

using Entry = zb::LocalGameServicesClient::Entry;

// Checks the leaderboard client that keeps its scores in a file, from sign-in and reports to
// parsing, damaged files and the drawn view. Make installs a new client over the same folder, so a
// second one acts as a restart that knows only what leaderboard.tsv holds. SignedIn makes the
// calls in the order the client needs: InitializeInstance, Activate, Authenticate, then a frame
// for the answer. Report likewise steps a frame before it returns.
class LocalGameServicesClientTest : public ServiceFixture {
protected:
    zb::LocalGameServicesClient& Make(const std::string& player = "Ana")
    {
        auto& c = *static_cast<zb::LocalGameServicesClient*>(m_engine->SetService<zb::GameServicesClient>(
            std::make_unique<zb::LocalGameServicesClient>(*m_engine, m_dir.string(), player)));
        return c;
    }
    zb::LocalGameServicesClient& SignedIn(const std::string& player = "Ana")
    {
        auto& c = Make(player);
        c.InitializeInstance({});
        c.Activate();
        c.Authenticate({});
        Frames(1);
        return c;
    }
    // Reports and returns the answer, which comes in the next frame.
    std::optional<bool> Report(zb::LocalGameServicesClient& c, int64_t score,
                               const std::string& board = "FAKE-LEADERBOARD01")
    {
        std::optional<bool> answer;
        // The callback writes to a local through a reference, so the frame that delivers the
        // answer has to run before this method returns. An empty optional means that no answer
        // came, which differs from a refusal.
        c.ReportScore(score, board, [&](bool ok) { answer = ok; });
        EXPECT_FALSE(answer.has_value()) << "answered inside the call";
        Frames(1);
        return answer;
    }
    std::string File() const { return (m_dir / "leaderboard.tsv").string(); }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // client reads it. Binary mode keeps the bytes as given.
    void Write(const std::string& text) { std::ofstream(File(), std::ios::binary) << text; }
};

TEST_F(LocalGameServicesClientTest, SignInNeedsAnActivatedClient)
{
    auto& c = Make("Ana");
    std::optional<bool> answer;
    c.Authenticate([&](bool ok) { answer = ok; });
    Frames(1);
    // A refused sign-in is still answered, with false rather than silence.
    EXPECT_EQ(answer, false);
    EXPECT_EQ(c.UserName(), "");
    c.InitializeInstance({});
    c.Activate();
    c.Authenticate([&](bool ok) { answer = ok; });
    Frames(1);
    EXPECT_EQ(answer, true);
    EXPECT_TRUE(c.IsAuthenticated());
    EXPECT_EQ(c.UserName(), "Ana");
    c.SignOut();
    EXPECT_EQ(Report(c, 5), false) << "no player to report for";
}

TEST_F(LocalGameServicesClientTest, KeepsEachPlayersBestAndSurvivesARestart)
{
    auto& c = SignedIn("Ana");
    const std::pair<int64_t, bool> reports[] = {{10, true}, {4, true}, {25, true}, {-1, false}};
    for (auto [score, ok] : reports) EXPECT_EQ(Report(c, score), ok) << score;
    EXPECT_EQ(c.entries(), (std::vector<Entry>{{"FAKE-LEADERBOARD01", "Ana", 25}}));
    EXPECT_EQ(c.entries()[0].day, zb::LocalGameServicesClient::Today()) << "the day the best was set";

    auto& other = SignedIn("Bo\tb");  // a tab cannot split the line of the file
    EXPECT_EQ(Report(other, 40), true);
    EXPECT_EQ(other.entries(),
              (std::vector<Entry>{{"FAKE-LEADERBOARD01", "Bo b", 40}, {"FAKE-LEADERBOARD01", "Ana", 25}}));
    other.ShowLeaderboardUI();
    EXPECT_TRUE(other.leaderboardShowing());
}

TEST_F(LocalGameServicesClientTest, ParsesStrictly)
{
    struct Case {
        const char* text;
        size_t entries;
        int damaged;
    };
    const Case cases[] = {
        {"zimbal-leaderboard 1\nB\tAna\t12\n", 1, 0},
        {"zimbal-leaderboard 1\r\nB\tAna\t12\r\n\r\n", 1, 0},
        {"", 0, 0},
        {"zimbal-leaderboard 1\nB\tAna\t12x\nB\tBo\t3\n", 1, 1},         // trailing garbage
        {"zimbal-leaderboard 1\nB\tAna\t-4\n", 0, 1},                    // no negative scores
        {"zimbal-leaderboard 1\nB\tAna\n", 0, 1},                        // a field missing
        {"zimbal-leaderboard 1\nB\tAna\t1\t2\n", 0, 1},                  // a day that is not one
        {"zimbal-leaderboard 1\nB\tAna\t1\t2027-01-03\n", 1, 0},         // the day the score was set
        {"zimbal-leaderboard 1\nB\tAna\t1\t2027-01-03\tx\n", 0, 1},      // a field too many
        {"zimbal-leaderboard 1\nB\tAna\t99999999999999999999\n", 0, 1},  // out of range
        {"something else\nB\tAna\t1\n", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int damaged = -1;
        EXPECT_EQ(zb::LocalGameServicesClient::Parse(c.text, damaged).size(), c.entries);
        EXPECT_EQ(damaged, c.damaged);
    }
    std::vector<Entry> entries = {{"B", "Ana", 12, "2027-01-03"}, {"B", "Bo", 3, ""}};
    int damaged = -1;
    const std::vector<Entry> back =
        zb::LocalGameServicesClient::Parse(zb::LocalGameServicesClient::Format(entries), damaged);
    EXPECT_EQ(back, entries);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].day, "2027-01-03");
    EXPECT_EQ(back[1].day, "") << "an older line without its day stays without one";
}

TEST_F(LocalGameServicesClientTest, ADamagedFileIsKeptAsideBeforeItIsReplaced)
{
    // One good line and one whose score is a word: the good one must load, and the whole text must
    // survive in the file set aside.
    const std::string damaged = "zimbal-leaderboard 1\nFAKE-LEADERBOARD01\tAna\t30\nFAKE-LEADERBOARD01\tBo\tlots\n";
    Write(damaged);
    auto& c = SignedIn("Ana");
    EXPECT_EQ(c.entries(), (std::vector<Entry>{{"FAKE-LEADERBOARD01", "Ana", 30}}));
    // The new best makes the client write, and that is when the damaged text has to be kept.
    EXPECT_EQ(Report(c, 31), true);
    std::ifstream aside(File() + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), damaged);
    auto& again = SignedIn("Ana");
    EXPECT_EQ(again.entries(), (std::vector<Entry>{{"FAKE-LEADERBOARD01", "Ana", 31}}));
}

TEST_F(LocalGameServicesClientTest, LinksPlantedBesideTheFileAreNeverWrittenThrough)
{
    // Beside the data folder, not in it, so emptying the folder for each name leaves this file
    // alone.
    const std::string outside = m_dir.string() + "-outside.txt";
    for (const std::string name : {"leaderboard.tsv.tmp", "leaderboard.tsv.damaged", "leaderboard.tsv"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        std::ofstream(outside, std::ios::binary | std::ios::trunc) << "not yours";
        // A damaged file makes the next write copy it to ".damaged" first.
        if (name != "leaderboard.tsv") Write("zimbal-leaderboard 1\nbroken line\n");
        // The name now leads to the outside file, so writing through it would change the text
        // compared below.
        std::filesystem::create_symlink(outside, m_dir / name);

        auto& c = SignedIn("Ana");
        EXPECT_EQ(Report(c, 31), true);
        std::ifstream in(outside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not yours");
        // A new client must also find the score, so leaving the outside file alone is not enough
        // if the report is lost.
        EXPECT_EQ(SignedIn("Ana").entries(), (std::vector<Entry>{{"FAKE-LEADERBOARD01", "Ana", 31}}));
    }
    std::filesystem::remove(outside);
}

TEST_F(LocalGameServicesClientTest, TheViewIsAnOpaquePanelWithMarkedRowsAnEmptyStateAndAClose)
{
    auto labels = [] {
        std::vector<std::string> out;
        for (const zb::GuiCommand& c : zb::GUI::Commands())
            if (c.kind == zb::GuiCommand::Kind::Label || c.kind == zb::GuiCommand::Kind::Button) out.push_back(c.text);
        return out;
    };
    // Compares whole texts, so looking for "1" is not satisfied by "15" or "31".
    auto has = [&](const std::string& text) {
        auto all = labels();
        return std::find(all.begin(), all.end(), text) != all.end();
    };
    struct Case {
        std::vector<std::pair<std::string, int>> scores;  // player, score; Ana is the local player
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {{}, {"No scores yet", "CLOSE"}},
        {{{"Ana", 15}, {"Max", 31}}, {"1", "Max", "31", "2", "Ana  (you)", "15", "CLOSE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scores.size());
        // Clears the scores of the row before; a file that does not exist is no error here.
        std::filesystem::remove(File());
        // Each player signs in with a client of their own, and the file collects the scores. Ana
        // reports first, yet Max's 31 must take rank 1.
        for (const auto& [player, score] : c.scores) Report(SignedIn(player), score);
        auto& view = SignedIn("Ana");
        view.ShowLeaderboardUI();
        Frames(1);
        const auto& drawn = zb::GUI::Commands();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn[0].kind, zb::GuiCommand::Kind::Fill);  // the whole game, opaquely
        EXPECT_EQ(drawn[0].rect.width, 720);
        EXPECT_EQ(drawn[0].color.a, 1.0f);
        for (const std::string& text : c.shown) EXPECT_TRUE(has(text)) << text;
        // Also checks the opposite: the empty-state text must be absent once there are scores.
        EXPECT_EQ(has("No scores yet"), c.scores.empty());
        view.CloseLeaderboard();
    }
}
