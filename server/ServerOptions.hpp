#pragma once
// The server's command line:
//
//   zimbal-server [--bind 127.0.0.1] [--port 8413] [--db FILE | --redis HOST:PORT] [--workers N]
//                 [--player-rate N] [--address-rate N] [--threads N] [--max-cpu S] [--max-frames N]
//   zimbal-server --verify-only --redis HOST:PORT [--max-cpu S] [--max-frames N]
//   zimbal-server --verify-worker [--max-cpu S] [--max-frames N]    (started by the server itself)
#include <optional>
#include <string>
#include <vector>

#include "server/RecordVerifier.hpp"

namespace zs {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = 8413;  // 0: any free port (the line printed at start names it)
    std::string db;   // empty: scores.sqlite in the server's data folder
    // Scores in Redis sorted sets and records verified by --verify-only processes through a
    // Redis stream; a cluster node's address works too.
    std::string redis;
    bool verifyOnly = false;  // a verifier process for a Redis deployment: no HTTP
    int workers = 0;          // verifier processes; 0: one per core, at most four
    int threads = 64;         // connections served at once (each keeps its thread while it stays open)
    // Submissions a player may send a minute (bursts of twice that), requests a client address may
    // send a minute (bursts of a quarter of that).
    double playerPerMinute = 6;
    double addressPerMinute = 240;
    VerifyLimits limits;
    bool verifyWorker = false;
    bool help = false;
};

struct ServerOptionsParse {
    std::optional<ServerOptions> options;
    std::string error;
};
ServerOptionsParse ParseServerOptions(const std::vector<std::string>& args);
std::string ServerUsage();
// $XDG_DATA_HOME/zimbal-server or ~/.local/share/zimbal-server; empty when neither is known.
std::string DefaultServerDataFolder();

}  // namespace zs
