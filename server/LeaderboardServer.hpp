#pragma once
// The leaderboard's HTTP API over a score store and a verifier:
//
//   POST /v1/boards/{board}/scores        {"player", "name", "record"} -> {"verified", "score", "rank", "best"}
//   GET  /v1/boards/{board}/top?limit=N   -> {"entries": [{"rank", "name", "score"}...]}
//   GET  /v1/boards/{board}/around/{player}?limit=N   -> {"entries": [...], "self": index}
//   GET  /v1/health                       -> {"ok": true}
//
// A submission is answered only after its replay and after the store has the score on disk.
// A verified game counts on "all" and on the week board of the day it was submitted; a client
// may post to either. Errors are {"error": "..."} with a 4xx (5xx for the server's own trouble).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/RateLimiter.hpp"
#include "server/RecordVerifier.hpp"
#include "server/ScoreStore.hpp"

namespace httplib {
class Server;
}

namespace zs {

class LeaderboardServer {
public:
    static constexpr size_t MAX_BODY_BYTES = 64 * 1024;
    // nullopt: no verifier is free (the client is told to retry).
    using Verifier = std::function<std::optional<Verdict>(const std::string& record)>;
    using Clock = std::function<int64_t()>;  // Unix seconds, for the week boards

    struct Settings {
        int threads = 64;
        double playerPerMinute = 6;
        double addressPerMinute = 240;
    };

    LeaderboardServer(ScoreStore& store, Verifier verifier, Settings settings, Clock clock = {});
    ~LeaderboardServer();

    // Binds (port 0: any free one); the port bound, or -1.
    int Bind(const std::string& address, int port);
    // Serves until Stop (from another thread or a signal's thread).
    bool Listen();
    void Stop();

private:
    void Routes();
    int64_t Now() const;

    ScoreStore& m_store;
    Verifier m_verifier;
    Settings m_settings;
    Clock m_clock;
    RateLimiter m_players, m_addresses;
    std::unique_ptr<httplib::Server> m_http;
};

}  // namespace zs
