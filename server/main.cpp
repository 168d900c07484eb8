// zimbal-server: the online leaderboard. It ranks only scores it has seen played: every
// submission's record is replayed with the game's own rules by worker processes of this program.
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <iostream>
#include <thread>

#include "server/LeaderboardServer.hpp"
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
    zs::SqliteScoreStore store(db);
    if (!store.ok()) {
        std::cerr << "zimbal-server: cannot open the store " << db << ": " << store.error() << "\n";
        return 2;
    }

    // SIGINT and SIGTERM are taken by one thread, which stops the server; the others never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::error_code ec;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    const int workers = o.workers > 0 ? o.workers : std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    zs::VerifierPool pool(self, workers, o.limits, o.threads * 4);
    if (!pool.started()) {
        std::cerr << "zimbal-server: the verifier processes could not be started\n";
        return 1;
    }
    zs::LeaderboardServer server(store, [&pool](const std::string& record) { return pool.Verify(record); },
                                 {o.threads, o.playerPerMinute, o.addressPerMinute});
    const int port = server.Bind(o.bind, o.port);
    if (port < 0) {
        std::cerr << "zimbal-server: cannot listen on " << o.bind << ":" << o.port << "\n";
        return 1;
    }
    std::cout << "zimbal-server: listening on http://" << o.bind << ":" << port << "/ (store " << db << ", " << workers
              << " verifiers)" << std::endl;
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
