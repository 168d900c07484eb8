#pragma once
// What the server's tests share: real records (games the player program plays to their end),
// records edited as a forger would (with a check made for the new text), and a zimbal-server
// process on a free loopback port with a store of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// A zimbal-server on 127.0.0.1 and a free port, stopped (SIGTERM) when it goes.
class ServerProcess {
public:
    explicit ServerProcess(fs::path db, std::vector<std::string> extra = {}) : m_db(std::move(db))
    {
        int out[2];
        if (::pipe(out) != 0) return;
        std::vector<std::string> args{ZIMBAL_SERVER_EXE, "--port", "0", "--db", m_db.string(), "--workers", "2"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (::posix_spawn(&m_pid, ZIMBAL_SERVER_EXE, &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // The first line names the port: "zimbal-server: listening on http://127.0.0.1:PORT/ ...".
        std::string line;
        char c = 0;
        while (m_pid > 0 && ::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        const size_t at = line.find("127.0.0.1:");
        if (at != std::string::npos) m_port = std::stoi(line.substr(at + 10));
    }
    ~ServerProcess() { Stop(SIGTERM); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return m_port; }
    // Ends the server with `signal` and waits for it; its exit status (or 128 + the signal).
    int Stop(int signal)
    {
        if (m_pid <= 0) return -1;
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    fs::path m_db;
    pid_t m_pid = -1;
    int m_port = -1;
};

}  // namespace servertest
