#include "server/VerifierPool.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

extern char** environ;

namespace zs {

namespace {

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

double Now()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

Verdict Failure(Verdict::Outcome outcome, std::string reason)
{
    Verdict v;
    v.outcome = outcome;
    v.reason = std::move(reason);
    return v;
}

}  // namespace

std::vector<std::string> VerifierPool::WorkerArgs(const VerifyLimits& limits)
{
    return {"--verify-worker", "--max-frames", std::to_string(limits.maxFrames), "--max-cpu",
            std::to_string(limits.maxCpuSeconds)};
}

VerifierPool::VerifierPool(std::string exe, int workers, VerifyLimits limits, int queueLimit)
    : m_exe(std::move(exe)), m_limits(limits), m_queueLimit(queueLimit)
{
    m_workers.resize(static_cast<size_t>(std::max(1, workers)));
    for (Worker& w : m_workers) {
        if (!Spawn(w)) {
            for (Worker& s : m_workers) Stop(s);
            m_workers.clear();
            return;
        }
        m_idle.push_back(&w);
    }
}

VerifierPool::~VerifierPool()
{
    for (Worker& w : m_workers) Stop(w);
}

bool VerifierPool::Spawn(Worker& w)
{
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]), ::close(in[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> args{m_exe};
    for (std::string& a : WorkerArgs(m_limits)) args.push_back(std::move(a));
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, m_exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]), ::close(out[0]);
        return false;
    }
    w.pid = pid;
    w.toWorker = in[1];
    w.fromWorker = out[0];
    w.pending.clear();
    return true;
}

void VerifierPool::Stop(Worker& w)
{
    if (w.toWorker >= 0) ::close(w.toWorker);
    if (w.fromWorker >= 0) ::close(w.fromWorker);
    if (w.pid > 0) {
        ::kill(w.pid, SIGKILL);
        ::waitpid(w.pid, nullptr, 0);
    }
    w = Worker{};
}

Verdict VerifierPool::Exchange(Worker& w, const std::string& record, bool& broken)
{
    broken = true;
    if (!WriteAll(w.toWorker, std::to_string(record.size()) + "\n" + record))
        return Failure(Verdict::Outcome::FAILED, "the verifier stopped");
    // The worker bounds its replay in processor time; the deadline catches a worker that is
    // starved or stuck outside the replay.
    const double deadline = Now() + m_limits.maxCpuSeconds * 3 + 10;
    for (;;) {
        if (size_t nl = w.pending.find('\n'); nl != std::string::npos) {
            std::string line = w.pending.substr(0, nl);
            w.pending.erase(0, nl + 1);
            if (auto v = ParseVerdictLine(line)) {
                broken = false;
                return *v;
            }
            return Failure(Verdict::Outcome::FAILED, "the verifier answered something else");
        }
        const double left = deadline - Now();
        if (left <= 0) return Failure(Verdict::Outcome::TOO_COSTLY, "the record's replay ran past its time limit");
        pollfd p{w.fromWorker, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(w.fromWorker, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Failure(Verdict::Outcome::FAILED, "the verifier stopped");
        w.pending.append(buffer, static_cast<size_t>(n));
    }
}

std::optional<Verdict> VerifierPool::Verify(const std::string& record)
{
    Worker* w = nullptr;
    {
        std::unique_lock lock(m_mutex);
        if (m_idle.empty() && m_waiting >= m_queueLimit) return std::nullopt;
        ++m_waiting;
        m_freed.wait(lock, [&] { return !m_idle.empty(); });
        --m_waiting;
        w = m_idle.back();
        m_idle.pop_back();
    }
    bool broken = false;
    Verdict v = Exchange(*w, record, broken);
    if (broken) {
        // A worker that overran or broke is not trusted with the next record.
        Stop(*w);
        if (!Spawn(*w)) std::cerr << "zimbal-server: a verifier could not be restarted\n";
    }
    {
        std::lock_guard lock(m_mutex);
        if (w->pid > 0) m_idle.push_back(w);
    }
    m_freed.notify_one();
    return v;
}

std::string VerifierPool::VerdictLine(const Verdict& v)
{
    nlohmann::json j{{"outcome", OutcomeName(v.outcome)}, {"reason", v.reason},     {"turns", v.result.turns},
                     {"score", v.result.score},           {"best", v.result.best},  {"balls", v.result.balls},
                     {"coins", v.result.coins},           {"field", v.result.field}};
    return j.dump() + "\n";
}

std::optional<Verdict> VerifierPool::ParseVerdictLine(const std::string& line)
{
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    Verdict v;
    try {
        const std::string outcome = j.at("outcome").get<std::string>();
        bool known = false;
        for (auto o : {Verdict::Outcome::VERIFIED, Verdict::Outcome::OTHER_RULES, Verdict::Outcome::UNPROVEN,
                       Verdict::Outcome::TOO_COSTLY, Verdict::Outcome::FAILED})
            if (outcome == OutcomeName(o)) v.outcome = o, known = true;
        if (!known) return std::nullopt;
        v.reason = j.at("reason").get<std::string>();
        v.result.turns = j.at("turns").get<int32_t>();
        v.result.score = j.at("score").get<int32_t>();
        v.result.best = j.at("best").get<int32_t>();
        v.result.balls = j.at("balls").get<int32_t>();
        v.result.coins = j.at("coins").get<int32_t>();
        v.result.field = j.at("field").get<uint64_t>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    return v;
}

int VerifierPool::RunWorker(const VerifyLimits& limits)
{
    zb::Log::SetEnabled(false);
    std::string input;
    char buffer[8192];
    for (;;) {
        const size_t nl = input.find('\n');
        size_t size = 0;
        if (nl != std::string::npos) {
            auto [end, ec] = std::from_chars(input.data(), input.data() + nl, size);
            if (ec != std::errc() || end != input.data() + nl || size > MAX_RECORD_BYTES * 2) return 2;
            if (input.size() >= nl + 1 + size) {
                const std::string record = input.substr(nl + 1, size);
                input.erase(0, nl + 1 + size);
                const Verdict v = VerifyRecord(record, limits);
                if (!WriteAll(1, VerdictLine(v))) return 1;
                continue;
            }
        }
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        input.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace zs
