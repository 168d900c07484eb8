#include "engine/services/OnlineBoard.hpp"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/services/HttpExchange.hpp"

namespace zb {

namespace {

using nlohmann::json;

constexpr double TIMEOUT_SECONDS = 15;  // a verification is a replay of the whole game

bool IsId(const std::string& s)
{
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::optional<OnlineBoard::Row> ReadRow(const json& j)
{
    if (!j.is_object() || !j.contains("rank") || !j.contains("name") || !j.contains("score")) return std::nullopt;
    if (!j["rank"].is_number_integer() || !j["name"].is_string() || !j["score"].is_number_integer())
        return std::nullopt;
    return OnlineBoard::Row{j["rank"].get<int64_t>(), j["name"].get<std::string>(), j["score"].get<int64_t>()};
}

// The server's own words for a refusal, or what went wrong on the way.
std::string Problem(const HttpReply& r)
{
    if (r.status == 0) return r.error;
    const json body = json::parse(r.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return body["error"].get<std::string>() + " (" + std::to_string(r.status) + ")";
    return "the server answered " + std::to_string(r.status);
}

}  // namespace

std::string OnlineBoard::LoadOrMakePlayerId(const std::string& dataDir)
{
    const std::string path = (std::filesystem::path(dataDir) / ID_FILE).string();
    std::string error;
    if (std::optional<std::string> kept = SafeFile::ReadAll(path, 256, error)) {
        std::string id = *kept;
        while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
        if (IsId(id)) return id;
        Log::Warning("Leaderboard: the player id file is damaged; it is kept aside and a new id made");
        SafeFile::MoveAside(path, error);
    }
    std::random_device device;
    char id[33];
    std::snprintf(id, sizeof id, "%08x%08x%08x%08x", device(), device(), device(), device());
    if (!SafeFile::Replace(path, std::string(id) + "\n", error)) {
        Log::Error("Leaderboard: cannot keep the player id (" + error + ")");
        return {};
    }
    return id;
}

OnlineBoard::OnlineBoard(std::string baseUrl, std::string dataDir)
{
    // http://host[:port][/prefix]
    std::string rest = baseUrl;
    if (rest.rfind("http://", 0) != 0) {
        Log::Error("Leaderboard: the server address must start with http:// (" + baseUrl + ")");
        return;
    }
    rest.erase(0, 7);
    const size_t slash = rest.find('/');
    std::string hostPort = rest.substr(0, slash);
    m_prefix = slash == std::string::npos ? std::string() : rest.substr(slash);
    while (!m_prefix.empty() && m_prefix.back() == '/') m_prefix.pop_back();
    if (const size_t colon = hostPort.rfind(':'); colon != std::string::npos) {
        const std::string port = hostPort.substr(colon + 1);
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), m_port);
        if (ec != std::errc() || end != port.data() + port.size() || m_port < 1 || m_port > 65535) {
            Log::Error("Leaderboard: the server address has a bad port (" + baseUrl + ")");
            return;
        }
        hostPort.resize(colon);
    }
    if (hostPort.empty()) {
        Log::Error("Leaderboard: the server address names no host (" + baseUrl + ")");
        return;
    }
    m_playerId = LoadOrMakePlayerId(dataDir);
    if (m_playerId.empty()) return;
    m_host = hostPort;
    m_thread = std::thread([this] { Run(); });
}

OnlineBoard::~OnlineBoard()
{
    {
        // A game that has just ended is still on its way to the server when the player quits:
        // it is given a few seconds to arrive.
        std::unique_lock lock(m_mutex);
        m_idle.wait_for(lock, std::chrono::seconds(5), [&] { return m_jobs.empty() && !m_busy; });
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void OnlineBoard::SetName(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_name = std::move(name);
}

void OnlineBoard::Run()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
        }
        job();
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
}

void OnlineBoard::Submit(std::string record, SubmitHandler done)
{
    if (!usable()) {
        if (done) done(false, "no leaderboard server");
        return;
    }
    std::lock_guard lock(m_mutex);
    json body{{"player", m_playerId}, {"name", m_name}, {"record", std::move(record)}};
    m_jobs.push_back([this, text = body.dump(), done = std::move(done)] {
        const HttpReply r =
            HttpExchange(m_host, m_port, "POST", m_prefix + "/v1/boards/all/scores", text, TIMEOUT_SECONDS);
        const json answer = json::parse(r.body, nullptr, false);
        const bool verified = r.status == 200 && answer.is_object() && answer.value("verified", false);
        std::string message = verified ? "verified, rank " + std::to_string(answer.value("rank", 0)) : Problem(r);
        std::lock_guard lock(m_mutex);
        if (!verified) m_lastProblem = message;
        m_done.push_back([done, verified, message] {
            if (done) done(verified, message);
        });
    });
    m_wake.notify_one();
}

void OnlineBoard::Fetch()
{
    if (!usable()) {
        std::lock_guard lock(m_mutex);
        m_fetch = FetchState::OFFLINE;
        return;
    }
    std::lock_guard lock(m_mutex);
    m_fetch = FetchState::LOADING;
    m_jobs.push_back([this] {
        Standing got;
        const HttpReply top = HttpExchange(m_host, m_port, "GET",
                                           m_prefix + "/v1/boards/all/top?limit=" + std::to_string(TOP_ROWS), "", 5);
        const HttpReply self = top.status == 200
                                   ? HttpExchange(m_host, m_port, "GET",
                                                  m_prefix + "/v1/boards/all/around/" + m_playerId + "?limit=1", "", 5)
                                   : HttpReply{};
        const json topBody = json::parse(top.body, nullptr, false), selfBody = json::parse(self.body, nullptr, false);
        bool ok = top.status == 200 && self.status == 200 && topBody.is_object() && selfBody.is_object() &&
                  topBody.contains("entries") && topBody["entries"].is_array();
        if (ok) {
            for (const json& e : topBody["entries"]) {
                std::optional<Row> row = ReadRow(e);
                if (!row)
                    ok = false;
                else
                    got.top.push_back(*row);
            }
            if (selfBody.contains("entries") && selfBody["entries"].is_array() && !selfBody["entries"].empty())
                got.self = ReadRow(selfBody["entries"][0]);
        }
        std::lock_guard lock(m_mutex);
        if (ok) {
            m_standing = std::move(got);
            m_fetch = FetchState::READY;
        } else {
            m_fetch = FetchState::OFFLINE;
            m_lastProblem = top.status != 200    ? Problem(top)
                            : self.status != 200 ? Problem(self)
                                                 : "the board's answer is damaged";
        }
    });
    m_wake.notify_one();
}

void OnlineBoard::Poll()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_mutex);
        due.swap(m_done);
    }
    for (auto& f : due) f();
}

OnlineBoard::FetchState OnlineBoard::fetchState() const
{
    std::lock_guard lock(m_mutex);
    return m_fetch;
}

std::string OnlineBoard::lastProblem() const
{
    std::lock_guard lock(m_mutex);
    return m_lastProblem;
}

OnlineBoard::Standing OnlineBoard::standing() const
{
    std::lock_guard lock(m_mutex);
    return m_standing;
}

}  // namespace zb
