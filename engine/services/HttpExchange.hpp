#pragma once
// One plain HTTP/1.1 request and its answer, blocking, over a socket of its own ("Connection:
// close"). Small on purpose: the game talks to its own leaderboard server and nothing else, and
// the HTTP libraries Debian offers would put TLS (libcrypto) on the game's way to its first frame.
#include <string>

namespace zb {

struct HttpReply {
    int status = 0;  // 0: no answer (error says why)
    std::string body;
    std::string error;
};

// host: a name or address; path: from the first "/", with its query. Gives up after
// timeoutSeconds in all (connecting, sending and reading), and on answers over 1 MiB.
HttpReply HttpExchange(const std::string& host, int port, const std::string& method, const std::string& path,
                       const std::string& body, double timeoutSeconds);

}  // namespace zb
