#include "server/ServerOptions.hpp"

#include <charconv>
#include <cstdlib>

namespace zs {

namespace {

template <class T>
bool Number(const std::string& text, T& out, T min, T max)
{
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return false;
    out = value;
    return true;
}

}  // namespace

std::string ServerUsage()
{
    return "usage: zimbal-server [--bind ADDRESS] [--port N] [--db FILE | --redis HOST:PORT] [--workers N]\n"
           "                     [--threads N]\n"
           "                     [--player-rate PER_MINUTE] [--address-rate PER_MINUTE]\n"
           "                     [--max-cpu SECONDS] [--max-frames N]\n"
           "  --bind 127.0.0.1    the address to listen on\n"
           "  --port 8413         0 picks a free port\n"
           "  --db FILE           the SQLite store (default: scores.sqlite in " +
           DefaultServerDataFolder() +
           ")\n"
           "  --redis HOST:PORT   scores in Redis (one server or any node of a cluster); records are\n"
           "                      verified by processes started with --verify-only --redis HOST:PORT\n"
           "  --verify-only       verify records from the Redis stream, serve no HTTP\n"
           "  --workers N         processes verifying records (default: one per core, at most 4)\n"
           "  --player-rate 6     submissions a player may send a minute\n"
           "  --address-rate 240  requests a client address may send a minute\n"
           "  --max-cpu 10        processor seconds a record's replay may take\n"
           "  --max-frames N      frames a record's replay may take (default: an hour's)\n";
}

std::string DefaultServerDataFolder()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zimbal-server";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/zimbal-server";
    return {};
}

ServerOptionsParse ParseServerOptions(const std::vector<std::string>& args)
{
    ServerOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        auto bad = [&](const std::string& why) {
            std::string error = a;
            error += ": " + why;
            return ServerOptionsParse{std::nullopt, error};
        };
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--verify-only") {
            o.verifyOnly = true;
        } else if (a == "--redis") {
            if (!value(o.redis) || o.redis.find(':') == std::string::npos) return bad("needs HOST:PORT");
        } else if (a == "--verify-worker") {
            o.verifyWorker = true;
        } else if (a == "--bind") {
            if (!value(o.bind) || o.bind.empty()) return bad("needs an address");
        } else if (a == "--port") {
            if (!value(v) || !Number(v, o.port, 0, 65535)) return bad("needs a port number 0-65535");
        } else if (a == "--db") {
            if (!value(o.db) || o.db.empty()) return bad("needs a file name");
        } else if (a == "--workers") {
            if (!value(v) || !Number(v, o.workers, 1, 256)) return bad("needs a number 1-256");
        } else if (a == "--threads") {
            if (!value(v) || !Number(v, o.threads, 4, 4096)) return bad("needs a number 4-4096");
        } else if (a == "--player-rate") {
            int n = 0;
            if (!value(v) || !Number(v, n, 1, 1000000)) return bad("needs a number 1-1000000");
            o.playerPerMinute = n;
        } else if (a == "--address-rate") {
            int n = 0;
            if (!value(v) || !Number(v, n, 1, 10000000)) return bad("needs a number 1-10000000");
            o.addressPerMinute = n;
        } else if (a == "--max-cpu") {
            double s = 0;
            if (!value(v) || !Number(v, s, 0.01, 3600.0)) return bad("needs seconds 0.01-3600");
            o.limits.maxCpuSeconds = s;
        } else if (a == "--max-frames") {
            long long n = 0;
            if (!value(v) || !Number(v, n, 1LL, 1LL << 40)) return bad("needs a positive number");
            o.limits.maxFrames = n;
        } else {
            return {std::nullopt, "unknown option " + a};
        }
    }
    if (o.verifyOnly && o.redis.empty()) return {std::nullopt, "--verify-only needs --redis HOST:PORT"};
    if (!o.db.empty() && !o.redis.empty()) return {std::nullopt, "--db and --redis name two stores; give one"};
    return {o, {}};
}

}  // namespace zs
