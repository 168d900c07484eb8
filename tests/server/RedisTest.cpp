// The Redis side of the server: hash slots as the cluster computes them, commands that follow
// MOVED and ASK to the node holding their key, the Redis store ranking as the SQLite one does,
// the whole server on a three-node cluster with two verifier processes, and kills of the server
// and of Redis itself that lose no acknowledged score.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.hpp"
#include "server/RedisClient.hpp"
#include "server/RedisScoreStore.hpp"
#include "server/SqliteScoreStore.hpp"

namespace {

using nlohmann::json;
using servertest::Forged;
using servertest::RealRecord;
using servertest::RedisCluster;
using servertest::RedisProcess;
using servertest::ResultValue;
using servertest::ServerProcess;
using servertest::TempDir;

std::string Id(int n)
{
    char id[33];
    std::snprintf(id, sizeof id, "%032x", n);
    return id;
}

std::string Body(const std::string& player, const std::string& record)
{
    return json{{"player", player}, {"name", "P" + player.substr(28)}, {"record", record}}.dump();
}

// A --verify-only process for the Redis at `address`, stopped when it goes.
class Verifier {
public:
    explicit Verifier(const std::string& address)
    {
        std::string line;
        m_pid = servertest::Spawn({ZIMBAL_SERVER_EXE, "--verify-only", "--redis", address}, &line);
        EXPECT_NE(line.find("verifying records"), std::string::npos) << line;
    }
    ~Verifier() { servertest::StopProcess(m_pid, SIGTERM); }

private:
    pid_t m_pid = -1;
};

TEST(RedisClient, SlotsAreTheClustersHashSlots)
{
    struct Case {
        const char* key;
        uint16_t slot;
    };
    // Slots as CLUSTER KEYSLOT gives them.
    const Case cases[] = {{"foo", 12182},
                          {"bar", 5061},
                          {"hello", 866},
                          {"", 0},
                          {"{user1000}.following", 3443},
                          {"{user1000}.followers", 3443},
                          {"foo{}{bar}", 8363},
                          {"foo{{bar}}zap", 4015},
                          {"zimbal:{all}:best", zs::RedisClient::Slot("all")}};
    for (const Case& c : cases) EXPECT_EQ(zs::RedisClient::Slot(c.key), c.slot) << c.key;
}

TEST(RedisClient, CommandsFollowMovedAndAskToTheNodeThatHasTheKey)
{
    const auto dir = TempDir("cluster-routes");
    RedisCluster cluster(dir);
    ASSERT_TRUE(cluster.ok);
    RedisProcess& first = *cluster.nodes[0];

    // A client that believes every slot is on the first node is told otherwise, once per slot.
    zs::RedisClient client(first.address());
    client.PointAllSlotsAt(first.address());
    std::vector<std::string> keys;
    keys.reserve(30);
    for (int i = 0; i < 30; ++i) keys.push_back("key" + std::to_string(i));
    for (const std::string& k : keys) ASSERT_TRUE(client.Command({"SET", k, "v" + k}).ok()) << k;
    const int moved = client.moved();
    EXPECT_GT(moved, 0) << "keys of the other two nodes' slots";
    for (const std::string& k : keys) EXPECT_EQ(client.Command({"GET", k}).str, "v" + k) << k;
    EXPECT_EQ(client.moved(), moved) << "the map learnt where the slots are";

    // A slot on its way from one node to another: a key not yet moved is asked for on the new node.
    zs::RedisClient fresh(first.address());
    const std::string key = "zimbal:{moving}:best";
    const std::string slot = std::to_string(zs::RedisClient::Slot(key));
    RedisProcess* owner = nullptr;
    RedisProcess* target = nullptr;
    for (auto& n : cluster.nodes) {
        if (n->Cli({"CLUSTER", "COUNTKEYSINSLOT", slot}) == "0" && n->Cli({"GET", key}).rfind("MOVED", 0) != 0)
            owner = n.get();
    }
    ASSERT_TRUE(owner);
    for (auto& n : cluster.nodes)
        if (n.get() != owner) target = n.get();
    const std::string ownerId = owner->Cli({"CLUSTER", "MYID"}), targetId = target->Cli({"CLUSTER", "MYID"});
    ASSERT_EQ(target->Cli({"CLUSTER", "SETSLOT", slot, "IMPORTING", ownerId}), "OK");
    ASSERT_EQ(owner->Cli({"CLUSTER", "SETSLOT", slot, "MIGRATING", targetId}), "OK");
    EXPECT_EQ(fresh.Command({"ZADD", key, "5", "ann"}).integer, 1);
    EXPECT_EQ(fresh.asked(), 1);
    EXPECT_EQ(target->Cli({"CLUSTER", "COUNTKEYSINSLOT", slot}), "1") << "the key went to the importing node";
}

TEST(RedisScoreStore, RanksAsTheSqliteStoreDoes)
{
    const auto dir = TempDir("redis-store");
    RedisProcess redis(dir / "redis");
    zs::RedisPool pool(redis.address());
    zs::RedisScoreStore onRedis(pool);
    zs::SqliteScoreStore onSqlite((dir / "s.sqlite").string());
    ASSERT_TRUE(onRedis.Healthy());
    struct Game {
        int player;
        int64_t score, at;
    };
    const Game games[] = {{1, 10, 100}, {2, 30, 101}, {3, 10, 102}, {1, 5, 103}, {4, 20, 104},
                          {5, 10, 99},  {6, 0, 105},  {2, 31, 106}, {7, 20, 107}};
    for (const Game& g : games) {
        const zs::SubmitResult a =
            onRedis.Submit("all", Id(g.player), "P" + std::to_string(g.player), g.score, "r", g.at);
        const zs::SubmitResult b =
            onSqlite.Submit("all", Id(g.player), "P" + std::to_string(g.player), g.score, "r", g.at);
        ASSERT_TRUE(a.stored) << a.error;
        EXPECT_EQ(a.best, b.best) << g.player;
        EXPECT_EQ(a.rank, b.rank) << g.player;
    }
    for (int limit : {1, 3, 10}) EXPECT_EQ(onRedis.Top("all", limit), onSqlite.Top("all", limit)) << limit;
    for (int player = 1; player <= 8; ++player)
        for (int limit : {1, 3, 4}) {
            int selfA = -2, selfB = -2;
            EXPECT_EQ(onRedis.Around("all", Id(player), limit, selfA), onSqlite.Around("all", Id(player), limit, selfB))
                << player << " " << limit;
            EXPECT_EQ(selfA, selfB) << player << " " << limit;
        }
}

TEST(ServerOnRedis, ARealGameIsVerifiedByTwoVerifiersOnAThreeNodeCluster)
{
    const auto dir = TempDir("cluster-server");
    RedisCluster cluster(dir);
    ASSERT_TRUE(cluster.ok);
    Verifier one(cluster.nodes[1]->address()), two(cluster.nodes[2]->address());
    ServerProcess server({}, {"--redis", cluster.nodes[0]->address()});
    ASSERT_GT(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());

    const std::string record = RealRecord(3);
    const int score = ResultValue(record, "score");
    auto ok = client.Post("/v1/boards/all/scores", Body(Id(1), record), "application/json");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->status, 200) << ok->body;
    EXPECT_EQ(json::parse(ok->body)["score"], score);
    struct Case {
        std::string record;
        int status;
    };
    const Case forgeries[] = {
        {Forged(record, " score " + std::to_string(score) + " ", " score 999 "), 422},
        {Forged(record, std::string("rules ") + ShotRecord::RULES + "\n", "rules 999\n"), 409},
    };
    for (const Case& f : forgeries) {
        auto r = client.Post("/v1/boards/all/scores", Body(Id(2), f.record), "application/json");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, f.status) << r->body;
    }
    auto top = client.Get("/v1/boards/all/top?limit=50");
    ASSERT_TRUE(top);
    EXPECT_EQ(json::parse(top->body),
              (json{{"entries", json::array({{{"rank", 1}, {"name", "P" + Id(1).substr(28)}, {"score", score}}})}}));
}

TEST(ServerOnRedis, KillsOfTheServerAndOfRedisLoseNoAcknowledgedScore)
{
    const auto dir = TempDir("redis-kill");
    RedisProcess redis(dir / "redis");
    Verifier verifier(redis.address());
    std::vector<std::string> records;
    for (int seed : {3, 11, 19}) records.push_back(RealRecord(seed));
    std::map<std::string, int> acknowledged;
    std::mutex mutex;
    int next = 0;
    for (const char* victim : {"redis", "server"}) {
        SCOPED_TRACE(victim);
        ServerProcess server({}, {"--redis", redis.address(), "--player-rate", "100000", "--address-rate", "100000"});
        ASSERT_GT(server.port(), 0);
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        clients.reserve(3);
        for (int c = 0; c < 3; ++c)
            clients.emplace_back([&] {
                httplib::Client client("127.0.0.1", server.port());
                client.set_read_timeout(60, 0);
                while (!stop) {
                    int i = 0;
                    {
                        std::lock_guard lock(mutex);
                        i = ++next;
                    }
                    auto r =
                        client.Post("/v1/boards/all/scores", Body(Id(i), records[size_t(i) % 3]), "application/json");
                    if (!r || r->status != 200) continue;
                    std::lock_guard lock(mutex);
                    acknowledged[Id(i)] = json::parse(r->body)["score"];
                }
            });
        // Once scores are being acknowledged (a slow build takes longer to get there).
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
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (std::string(victim) == "redis") {
            redis.Kill();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_TRUE(redis.Start());
        } else {
            server.Stop(SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop = true;
        for (auto& t : clients) t.join();
    }
    ASSERT_GT(acknowledged.size(), 3u);
    zs::RedisPool pool(redis.address());
    zs::RedisScoreStore store(pool);
    int lost = 0;
    for (const auto& [player, score] : acknowledged) {
        int self = -1;
        const auto row = store.Around("all", player, 1, self);
        if (!row || row->empty() || (*row)[0].score != score) ++lost;
    }
    EXPECT_EQ(lost, 0) << "of " << acknowledged.size();
}

}  // namespace
