// zimbal-server: the online leaderboard. It ranks only scores it has seen played: every
// submission's record is replayed with the game's own rules by worker processes of this program.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include <filesystem>
#include <iostream>
#include <thread>

#include "server/LeaderboardServer.hpp"
#include "server/RedisScoreStore.hpp"
#include "server/RedisSubmissions.hpp"
#include "server/ServerOptions.hpp"
#include "server/SqliteScoreStore.hpp"
#include "server/VerifierPool.hpp"

int main(int argc, char** argv)
{
    const zs::ServerOptionsParse parsed = zs::ParseServerOptions({argv + 1, argv + argc});
    if (!parsed.options) {
        std::cerr << "zimbal-server: " << parsed.error << "\n" << zs::ServerUsage();
        return 2;
    }
    const zs::ServerOptions& o = *parsed.options;
    if (o.help) {
        std::cout << zs::ServerUsage();
        return 0;
    }
    ::signal(SIGPIPE, SIG_IGN);
    if (o.verifyWorker) return zs::VerifierPool::RunWorker(o.limits);

    // SIGINT and SIGTERM are taken by one thread, which stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (o.verifyOnly) {
        zs::RedisPool pool(o.redis);
        zs::RedisSubmissions queue(pool, o.limits);
        std::string error;
        if (!queue.Prepare(error)) {
            std::cerr << "zimbal-server: cannot use the submission stream at " << o.redis << ": " << error << "\n";
            return 1;
        }
        std::atomic<bool> stop{false};
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            stop = true;
        });
        char host[256] = "verifier";
        ::gethostname(host, sizeof host - 1);
        const std::string consumer = std::string(host) + "-" + std::to_string(::getpid());
        std::cout << "zimbal-server: verifying records from " << o.redis << " as " << consumer << std::endl;
        const long long verified = queue.RunVerifier(consumer, stop);
        stopper.join();
        std::cout << "zimbal-server: " << verified << " records verified" << std::endl;
        return 0;
    }

    std::unique_ptr<zs::ScoreStore> store;
    std::unique_ptr<zs::RedisPool> redis;
    std::unique_ptr<zs::RedisSubmissions> queue;
    std::unique_ptr<zs::VerifierPool> pool;
    zs::LeaderboardServer::Verifier verifier;
    std::string storeName;
    if (!o.redis.empty()) {
        redis = std::make_unique<zs::RedisPool>(o.redis);
        store = std::make_unique<zs::RedisScoreStore>(*redis);
        queue = std::make_unique<zs::RedisSubmissions>(*redis, o.limits);
        std::string error;
        if (!store->Healthy() || !queue->Prepare(error)) {
            std::cerr << "zimbal-server: cannot use Redis at " << o.redis << (error.empty() ? "" : ": " + error)
                      << "\n";
            return 1;
        }
        verifier = [&queue](const std::string& record) { return queue->Verify(record); };
        storeName = "Redis " + o.redis + ", verified by --verify-only processes";
    } else {
        std::string db = o.db;
        if (db.empty()) {
            const std::string folder = zs::DefaultServerDataFolder();
            std::error_code ec;
            if (folder.empty() || (std::filesystem::create_directories(folder, ec), ec)) {
                std::cerr << "zimbal-server: no data folder for the store; name a file with --db FILE\n";
                return 2;
            }
            db = folder + "/scores.sqlite";
        }
        auto sqlite = std::make_unique<zs::SqliteScoreStore>(db);
        if (!sqlite->ok()) {
            std::cerr << "zimbal-server: cannot open the store " << db << ": " << sqlite->error() << "\n";
            return 2;
        }
        store = std::move(sqlite);
        std::error_code ec;
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        const int workers = o.workers > 0 ? o.workers : std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
        pool = std::make_unique<zs::VerifierPool>(self, workers, o.limits, o.threads * 4);
        if (!pool->started()) {
            std::cerr << "zimbal-server: the verifier processes could not be started\n";
            return 1;
        }
        verifier = [&pool](const std::string& record) { return pool->Verify(record); };
        storeName = "store " + db + ", " + std::to_string(workers) + " verifiers";
    }
    zs::LeaderboardServer server(*store, verifier, {o.threads, o.playerPerMinute, o.addressPerMinute});
    const int port = server.Bind(o.bind, o.port);
    if (port < 0) {
        std::cerr << "zimbal-server: cannot listen on " << o.bind << ":" << o.port << "\n";
        return 1;
    }
    std::cout << "zimbal-server: listening on http://" << o.bind << ":" << port << "/ (" << storeName << ")"
              << std::endl;
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const bool served = server.Listen();
    // Listen also returns when the socket fails; the stopper is then woken by a signal of our own.
    ::kill(::getpid(), SIGTERM);
    stopper.join();
    return served ? 0 : 1;
}
