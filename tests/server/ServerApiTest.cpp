// zimbal-server as a client meets it, on 127.0.0.1: a real game goes on the board with its
// replay's score; everything else is refused with its 4xx and leaves the board as it was; rate
// limits answer 429; and a kill -9 in the middle of submissions loses no acknowledged score.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "ServerTestSupport.hpp"
#include "server/RequestRules.hpp"

namespace {

using nlohmann::json;
using servertest::Forged;
using servertest::LastShotLine;
using servertest::RealRecord;
using servertest::ResultValue;
using servertest::ServerProcess;
using servertest::TempDir;

std::string Id(int n)
{
    char id[33];
    std::snprintf(id, sizeof id, "%032x", n);
    return id;
}

std::string Body(const std::string& player, const std::string& name, const std::string& record)
{
    return json{{"player", player}, {"name", name}, {"record", record}}.dump();
}

struct Reply {
    int status = -1;
    json body;
};

Reply Post(httplib::Client& client, const std::string& path, const std::string& body)
{
    auto res = client.Post(path.c_str(), body, "application/json");
    if (!res) return {};
    return {res->status, json::parse(res->body, nullptr, false)};
}

Reply Get(httplib::Client& client, const std::string& path)
{
    auto res = client.Get(path.c_str());
    if (!res) return {};
    return {res->status, json::parse(res->body, nullptr, false)};
}

std::string CurrentWeek()
{
    return zs::WeekBoardName(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

TEST(ServerApi, ARealGameIsRankedWithItsReplaysScoreAndForgeriesAreRefused)
{
    const auto dir = TempDir("api");
    ServerProcess server(dir / "scores.sqlite");
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());

    const std::string record = RealRecord(3);
    const int score = ResultValue(record, "score");
    Reply ok = Post(client, "/v1/boards/all/scores", Body(Id(1), "Ann", record));
    ASSERT_EQ(ok.status, 200) << ok.body;
    EXPECT_EQ(ok.body, (json{{"verified", true}, {"score", score}, {"rank", 1}, {"best", score}, {"board", "all"}}));
    const json onBoard{{"entries", json::array({{{"rank", 1}, {"name", "Ann"}, {"score", score}}})}};
    EXPECT_EQ(Get(client, "/v1/boards/all/top?limit=50").body, onBoard);
    EXPECT_EQ(Get(client, "/v1/boards/" + CurrentWeek() + "/top").body, onBoard) << "the game counts this week too";
    Reply around = Get(client, "/v1/boards/all/around/" + Id(1) + "?limit=5");
    EXPECT_EQ(around.body["self"], 0);
    EXPECT_EQ(around.body["entries"], onBoard["entries"]);

    const std::string shot = LastShotLine(record);
    struct Case {
        const char* what;
        std::string path, body;
        int status;
        const char* error;  // a part of the error text
    };
    const Case cases[] = {
        {"an edited score", "/v1/boards/all/scores",
         Body(Id(2), "Bo", Forged(record, " score " + std::to_string(score) + " ", " score 999 ")), 422, "replay"},
        {"a score edited by one", "/v1/boards/all/scores",
         Body(Id(2), "Bo",
              Forged(record, " score " + std::to_string(score) + " ", " score " + std::to_string(score - 1) + " ")),
         422, "replay"},
        {"an edited shot", "/v1/boards/all/scores", Body(Id(2), "Bo", Forged(record, shot, "shot 1.8p+5\n")), 422,
         "does not replay"},
        {"a record cut short", "/v1/boards/all/scores", Body(Id(2), "Bo", Forged(record, shot, "")), 422, "replay"},
        {"a record of other rules", "/v1/boards/all/scores",
         Body(Id(2), "Bo", Forged(record, std::string("rules ") + ShotRecord::RULES + "\n", "rules 999\n")), 409,
         "rules version 999"},
        {"a 1 MiB body", "/v1/boards/all/scores", Body(Id(2), "Bo", std::string(1 << 20, 'x')), 413, "64 KiB"},
        {"malformed JSON", "/v1/boards/all/scores", "{\"player\": ", 400, "not JSON"},
        {"an invisible name", "/v1/boards/all/scores", Body(Id(2), "B\xe2\x80\x8bo", record), 400, "invisible"},
        {"a long name", "/v1/boards/all/scores", Body(Id(2), "Bobobobobobobobob", record), 400, "16 characters"},
        {"a bad player id", "/v1/boards/all/scores", Body("bob", "Bo", record), 400, "hexadecimal"},
        {"a past week", "/v1/boards/week-2020-01/scores", Body(Id(2), "Bo", record), 404, "unknown board"},
        {"an unknown board", "/v1/boards/friends/scores", Body(Id(2), "Bo", record), 404, "unknown board"},
        {"an unknown path", "/v1/scores", Body(Id(2), "Bo", record), 404, "no such resource"},
    };
    for (const Case& c : cases) {
        const Reply r = Post(client, c.path, c.body);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_NE(r.body.value("error", std::string()).find(c.error), std::string::npos) << c.what << ": " << r.body;
    }
    const Case reads[] = {
        {"a limit over 100", "/v1/boards/all/top?limit=101", "", 400, "1 to 100"},
        {"an unknown board", "/v1/boards/friends/top", "", 404, "unknown board"},
        {"a week to come", "/v1/boards/week-2099-01/top", "", 404, "unknown board"},
        {"a bad player id", "/v1/boards/all/around/ann", "", 400, "hexadecimal"},
    };
    for (const Case& c : reads) {
        const Reply r = Get(client, c.path);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        EXPECT_NE(r.body.value("error", std::string()).find(c.error), std::string::npos) << c.what << ": " << r.body;
    }
    EXPECT_EQ(Get(client, "/v1/boards/all/top?limit=50").body, onBoard) << "nothing refused reached the board";
    EXPECT_EQ(Get(client, "/v1/health").body, (json{{"ok", true}}));
}

TEST(ServerApi, PlayersAndAddressesAreRateLimited)
{
    const auto dir = TempDir("rates");
    const std::string record = RealRecord(3);
    {
        ServerProcess server(dir / "players.sqlite", {"--player-rate", "1"});  // bursts of two
        httplib::Client client("127.0.0.1", server.port());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(Post(client, "/v1/boards/all/scores", Body(Id(1), "Ann", record)).status, 200);
        auto res = client.Post("/v1/boards/all/scores", Body(Id(1), "Ann", record), "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 429) << res->body;
        EXPECT_GT(std::stoi(res->get_header_value("Retry-After")), 0);
        EXPECT_EQ(Post(client, "/v1/boards/all/scores", Body(Id(2), "Bo", record)).status, 200)
            << "another player is not held back";
    }
    {
        ServerProcess server(dir / "addresses.sqlite", {"--address-rate", "8"});  // bursts of two
        httplib::Client client("127.0.0.1", server.port());
        EXPECT_EQ(Get(client, "/v1/health").status, 200);
        EXPECT_EQ(Get(client, "/v1/boards/all/top").status, 200);
        const Reply r = Get(client, "/v1/health");
        EXPECT_EQ(r.status, 429);
        EXPECT_NE(r.body.value("error", std::string()).find("this address"), std::string::npos) << r.body;
    }
}

TEST(ServerApi, AKillDuringSubmissionsLosesNoAcknowledgedScore)
{
    const auto dir = TempDir("kill");
    const auto db = dir / "scores.sqlite";
    std::vector<std::string> records;
    for (int seed : {3, 11, 19}) records.push_back(RealRecord(seed));
    std::map<std::string, int> acknowledged;  // player -> score answered "verified"
    std::mutex mutex;
    int round = 0;
    // Several kills, each at a random moment of the submissions.
    std::mt19937 random(std::random_device{}());
    for (int kill = 0; kill < 3; ++kill) {
        ServerProcess server(db, {"--player-rate", "100000", "--address-rate", "100000"});
        ASSERT_GT(server.port(), 0);
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        clients.reserve(4);
        for (int c = 0; c < 4; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", server.port());
                for (int i = 0; !stop && i < 200; ++i) {
                    const std::string player = Id(round * 100000 + c * 1000 + i + 1);
                    const std::string& record = records[size_t(i) % records.size()];
                    const Reply r = Post(client, "/v1/boards/all/scores", Body(player, "P", record));
                    if (r.status != 200) continue;
                    std::lock_guard lock(mutex);
                    acknowledged[player] = r.body["score"];
                }
            });
        }
        // Once scores are being acknowledged (a slow build takes longer to get there), a kill at
        // a random moment within the next second.
        size_t before = 0;
        {
            std::lock_guard lock(mutex);
            before = acknowledged.size();
        }
        for (int wait = 0; wait < 400; ++wait) {
            {
                std::lock_guard lock(mutex);
                if (acknowledged.size() >= before + 2) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 1000));
        EXPECT_EQ(server.Stop(SIGKILL), 128 + SIGKILL);
        stop = true;
        for (auto& t : clients) t.join();
        ++round;
    }
    ASSERT_GT(acknowledged.size(), 5u);

    ServerProcess server(db, {"--address-rate", "100000"});
    httplib::Client client("127.0.0.1", server.port());
    int lost = 0;
    for (const auto& [player, score] : acknowledged) {
        const Reply r = Get(client, "/v1/boards/all/around/" + player + "?limit=1");
        ASSERT_EQ(r.status, 200) << r.body;
        if (r.body["entries"].empty() || r.body["entries"][0]["score"] != score) ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size() << " acknowledged scores";
}

}  // namespace
