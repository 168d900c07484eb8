// The game's side of the online board: a game played to its end uploads its record, and the board
// comes back with the player's own row; a server that cannot be reached leaves the local board,
// and the player's id is made once and kept.
#include "engine/services/OnlineBoard.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <httplib.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.hpp"

namespace {

using servertest::ReadText;
using servertest::ServerProcess;
using servertest::TempDir;

// Polls the board on this thread, as the game's frames do, until `done` or ten seconds.
template <class Done>
bool PollUntil(zb::OnlineBoard& board, Done done)
{
    for (int i = 0; i < 1000 && !done(); ++i) {
        board.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

TEST(OnlineBoard, AFinishedGameIsUploadedAndComesBackAsThePlayersRow)
{
    const auto dir = TempDir("online");
    ServerProcess server(dir / "scores.sqlite");
    ASSERT_GT(server.port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port());

    zb::Log::SetEnabled(false);
    const auto data = dir / "player";
    const ParseResult parsed = ParseLaunchOptions(
        {"--headless", "--autoplay", "--seed", "3", "--data-dir", data.string(), "--leaderboard-url", url});
    std::ostringstream out, err;
    ASSERT_EQ(RunZimbal(*parsed.options, out, err), 0) << err.str();
    const int score = std::stoi(out.str().substr(out.str().find("score=") + 6));

    const nlohmann::json settings = nlohmann::json::parse(ReadText(data / "settings.json"));
    const std::string name = settings.at("playerName");
    EXPECT_LE(name.size(), 16u) << name;
    httplib::Client client("127.0.0.1", server.port());
    auto top = client.Get("/v1/boards/all/top?limit=50");
    ASSERT_TRUE(top);
    EXPECT_EQ(nlohmann::json::parse(top->body),
              (nlohmann::json{{"entries", nlohmann::json::array({{{"rank", 1}, {"name", name}, {"score", score}}})}}));

    // The same data folder is the same player: the board names their row.
    zb::OnlineBoard board(url, data.string());
    EXPECT_EQ(board.playerId() + "\n", ReadText(data / zb::OnlineBoard::ID_FILE));
    board.Fetch();
    ASSERT_TRUE(PollUntil(board, [&] { return board.fetchState() == zb::OnlineBoard::FetchState::READY; }))
        << board.lastProblem();
    const zb::OnlineBoard::Standing standing = board.standing();
    ASSERT_TRUE(standing.self);
    EXPECT_EQ(standing.self->rank, 1);
    EXPECT_EQ(standing.self->name, name);
    EXPECT_EQ(standing.self->score, score);
    ASSERT_EQ(standing.top.size(), 1u);

    // A forged record sent the game's way is answered with the server's refusal.
    bool answered = false, verified = true;
    std::string message;
    board.SetName(name);
    board.Submit("zimbal-replay 1\nnot a game\n", [&](bool v, const std::string& m) {
        answered = true;
        verified = v;
        message = m;
    });
    ASSERT_TRUE(PollUntil(board, [&] { return answered; }));
    EXPECT_FALSE(verified);
    EXPECT_NE(message.find("(422)"), std::string::npos) << message;
}

TEST(OnlineBoard, AnUnreachableServerIsOfflineAndTheIdIsKeptOnce)
{
    const auto dir = TempDir("offline");
    // A port nobody listens on: bound and closed again.
    int port = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
        port = ntohs(a.sin_port);
        ::close(fd);
    }
    zb::OnlineBoard board("http://127.0.0.1:" + std::to_string(port) + "/api", dir.string());
    ASSERT_TRUE(board.usable());
    board.Fetch();
    ASSERT_TRUE(PollUntil(board, [&] { return board.fetchState() == zb::OnlineBoard::FetchState::OFFLINE; }));
    EXPECT_NE(board.lastProblem().find("cannot connect"), std::string::npos) << board.lastProblem();

    const std::string id = board.playerId();
    EXPECT_EQ(zb::OnlineBoard::LoadOrMakePlayerId(dir.string()), id) << "made once, then kept";
    std::ofstream(dir / zb::OnlineBoard::ID_FILE) << "not an id\n";
    const std::string fresh = zb::OnlineBoard::LoadOrMakePlayerId(dir.string());
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);

    for (const char* bad : {"https://example.org", "http://", "http://host:99999", "ftp://host"})
        EXPECT_FALSE(zb::OnlineBoard(bad, dir.string()).usable()) << bad;

    // A game with no board named makes neither an id nor a name: its data folder is as before.
    const auto offline = dir / "no-board";
    const ParseResult parsed =
        ParseLaunchOptions({"--headless", "--autoplay", "--seed", "3", "--data-dir", offline.string()});
    std::ostringstream out, err;
    ::unsetenv("ZIMBAL_LEADERBOARD_URL");
    ASSERT_EQ(RunZimbal(*parsed.options, out, err), 0) << err.str();
    EXPECT_FALSE(std::filesystem::exists(offline / zb::OnlineBoard::ID_FILE));
    // The settings file may be there (the aiming hint counts the first shots in it), but with no name.
    if (std::filesystem::exists(offline / "settings.json")) {
        std::ifstream settings(offline / "settings.json");
        const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("playerName"), std::string::npos) << text;
    }
}

}  // namespace
