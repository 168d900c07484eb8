#pragma once
// What the server's tests share: real records (games the player program plays to their end),
// records edited as a forger would (with a check made for the new text), and a zimbal-server
// process on a free loopback port with a store of its own.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/LaunchOptions.hpp"
#include "app/ZimbalApp.hpp"
#include "engine/core/Log.hpp"
#include "src/game/ShotRecord.hpp"
#include "tests/ProcessTag.hpp"

namespace servertest {

namespace fs = std::filesystem;

inline fs::path TempDir(const std::string& part)
{
    fs::path dir = fs::temp_directory_path() / ("zimbal-server-test-" + ProcessTag() + "-" + part);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record of a whole game played by the player program from `seed`, made once per seed.
inline std::string RealRecord(int seed)
{
    static std::map<int, std::string> made;
    if (auto it = made.find(seed); it != made.end()) return it->second;
    zb::Log::SetEnabled(false);
    const fs::path dir = TempDir("game" + std::to_string(seed));
    const ParseResult parsed =
        ParseLaunchOptions({"--headless", "--autoplay", "--seed", std::to_string(seed), "--data-dir", dir.string()});
    std::ostringstream out, err;
    EXPECT_EQ(RunZimbal(*parsed.options, out, err), 0) << err.str();
    std::string record = ReadText(dir / "replays/recent-1.zrp");
    fs::remove_all(dir);
    EXPECT_FALSE(record.empty());
    return made[seed] = record;
}

// The record with `from` replaced by `to` (lines kept or dropped), with a check that matches the
// new text, as anyone who reads the format can make.
inline std::string Forged(const std::string& record, const std::string& from, const std::string& to)
{
    std::string body = record.substr(0, record.rfind("check "));
    const size_t at = body.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) body.replace(at, from.size(), to);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(ShotRecord::Check(body)));
    return body + "check " + hex + "\n";
}

// The value of `key` in a record's "result" line.
inline int ResultValue(const std::string& record, const std::string& key)
{
    const size_t result = record.find("result ");
    const size_t at = record.find(" " + key + " ", result);
    return std::stoi(record.substr(at + key.size() + 2));
}

// The record's last shot line, whole.
inline std::string LastShotLine(const std::string& record)
{
    const size_t at = record.rfind("\nshot ");
    return record.substr(at + 1, record.find('\n', at + 1) - at);
}

// Starts a program with its standard output on a pipe (its first line read back into firstLine
// when asked), or -1.
inline pid_t Spawn(std::vector<std::string> args, std::string* firstLine = nullptr)
{
    int out[2];
    if (::pipe(out) != 0) return -1;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    while (firstLine && pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') *firstLine += c;
    ::close(out[0]);
    return pid;
}

inline int StopProcess(pid_t& pid, int signal)
{
    if (pid <= 0) return -1;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A loopback port nobody listens on now, with port + 10000 free too (a cluster node's bus).
inline int FreePort()
{
    auto bindable = [](int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        socklen_t len = sizeof a;
        const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        ::close(fd);
        return ok ? int(ntohs(a.sin_port)) : -1;
    };
    for (int i = 0; i < 50; ++i) {
        const int port = bindable(0);
        if (port > 0 && port + 10000 < 65536 && bindable(port + 10000) > 0) return port;
    }
    return -1;
}

// A redis-server of our own on 127.0.0.1 that writes every change to its append-only file and
// syncs it before answering; killed (SIGKILL: nothing saved at exit) when it goes. `cluster`:
// a cluster node.
class RedisProcess {
public:
    RedisProcess(fs::path dir, bool cluster = false, int port = 0) : m_dir(std::move(dir)), m_cluster(cluster)
    {
        m_port = port > 0 ? port : FreePort();
        Start();
    }
    ~RedisProcess() { Kill(); }
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }
    void Kill() { StopProcess(m_pid, SIGKILL); }
    // Starts it again on the same folder and port; true once it answers.
    bool Start()
    {
        fs::create_directories(m_dir);
        std::vector<std::string> args{"redis-server",
                                      "--port",
                                      std::to_string(m_port),
                                      "--bind",
                                      "127.0.0.1",
                                      "--dir",
                                      m_dir.string(),
                                      "--appendonly",
                                      "yes",
                                      "--appendfsync",
                                      "always",
                                      "--save",
                                      "",
                                      "--logfile",
                                      (m_dir / "redis.log").string()};
        if (m_cluster) args.insert(args.end(), {"--cluster-enabled", "yes", "--cluster-config-file", "nodes.conf"});
        m_pid = Spawn(args);
        for (int i = 0; i < 100; ++i) {
            if (Cli({"PING"}) == "PONG") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // redis-cli's answer to a command on this node, its last line.
    std::string Cli(const std::vector<std::string>& command) const
    {
        std::string line = "redis-cli -p " + std::to_string(m_port);
        for (const std::string& c : command) line += " '" + c + "'";
        FILE* p = ::popen((line + " 2>/dev/null").c_str(), "r");
        if (!p) return {};
        std::string out;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out = buffer;
        ::pclose(p);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        return out;
    }

private:
    fs::path m_dir;
    bool m_cluster;
    int m_port = -1;
    pid_t m_pid = -1;
};

// Three cluster nodes on loopback, their slots shared out by redis-cli, no replicas.
class RedisCluster {
public:
    explicit RedisCluster(const fs::path& dir)
    {
        for (int i = 0; i < 3; ++i) nodes.push_back(std::make_unique<RedisProcess>(dir / std::to_string(i), true));
        std::string create = "redis-cli --cluster create";
        for (auto& n : nodes) create += " " + n->address();
        ok = std::system((create + " --cluster-replicas 0 --cluster-yes >/dev/null 2>&1").c_str()) == 0;
        for (int i = 0; ok && i < 100; ++i) {
            bool all = true;
            for (auto& n : nodes) all = all && n->Cli({"CLUSTER", "INFO"}).empty() == false && State(*n) == "ok";
            if (all) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ok = false;
    }
    static std::string State(const RedisProcess& n)
    {
        FILE* p = ::popen(("redis-cli -p " + std::to_string(n.port()) + " cluster info 2>/dev/null").c_str(), "r");
        std::string state;
        char buffer[256];
        while (p && std::fgets(buffer, sizeof buffer, p))
            if (std::string(buffer).rfind("cluster_state:", 0) == 0) state = std::string(buffer).substr(14, 2);
        if (p) ::pclose(p);
        return state;
    }
    std::vector<std::unique_ptr<RedisProcess>> nodes;
    bool ok = false;
};

// A zimbal-server on 127.0.0.1 and a free port, stopped (SIGTERM) when it goes.
class ServerProcess {
public:
    explicit ServerProcess(fs::path db, std::vector<std::string> extra = {}) : m_db(std::move(db))
    {
        std::vector<std::string> args{ZIMBAL_SERVER_EXE, "--port", "0", "--workers", "2"};
        // An empty db: the store is named in `extra` (--redis).
        if (!m_db.empty()) args.insert(args.end(), {"--db", m_db.string()});
        args.insert(args.end(), extra.begin(), extra.end());
        // The first line names the port: "zimbal-server: listening on http://127.0.0.1:PORT/ ...".
        std::string line;
        m_pid = Spawn(std::move(args), &line);
        const size_t at = line.find("127.0.0.1:");
        if (at != std::string::npos) m_port = std::stoi(line.substr(at + 10));
    }
    ~ServerProcess() { Stop(SIGTERM); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    // Ends the server with `signal` and waits for it; its exit status (or 128 + the signal).
    int Stop(int signal) { return StopProcess(m_pid, signal); }

private:
    fs::path m_db;
    pid_t m_pid = -1;
    int m_port = -1;
};

}  // namespace servertest
