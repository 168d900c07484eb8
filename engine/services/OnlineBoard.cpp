#include "engine/services/OnlineBoard.hpp"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/services/HttpExchange.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#endif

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

OnlineBoard::OnlineBoard(const std::string& baseUrl, const std::string& dataDir)
{
#ifdef __EMSCRIPTEN__
    // The page fetches whatever address it is given, TLS and all.
    m_base = baseUrl;
    while (!m_base.empty() && m_base.back() == '/') m_base.pop_back();
    if (m_base.rfind("http://", 0) != 0 && m_base.rfind("https://", 0) != 0) {
        Log::Error("Leaderboard: the server address must be an http or https address (" + baseUrl + ")");
        m_base.clear();
        return;
    }
    m_playerId = LoadOrMakePlayerId(dataDir);
    m_usable = !m_playerId.empty();
    return;
#endif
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
    m_usable = true;
#ifndef __EMSCRIPTEN__
    m_thread = std::thread([this] { Run(); });
#endif
}

OnlineBoard::~OnlineBoard()
{
#ifndef __EMSCRIPTEN__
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
#endif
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

#ifdef __EMSCRIPTEN__
namespace {
// What a fetch in flight needs when it ends: its body lives until then, and its answer goes to
// the board's inbox (kept alive by `post` even if the board has gone).
struct FetchRequest {
    std::string body;
    std::function<void(const HttpReply&)> done;
    std::function<void(std::function<void()>)> post;
};
void Finished(emscripten_fetch_t* fetch)
{
    auto* request = static_cast<FetchRequest*>(fetch->userData);
    HttpReply reply;
    reply.status = fetch->status;
    if (fetch->numBytes > 0) reply.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    if (reply.status == 0) reply.error = "the page could not reach the leaderboard server";
    emscripten_fetch_close(fetch);
    request->post([done = std::move(request->done), reply] { done(reply); });
    delete request;
}
}  // namespace
#endif

void OnlineBoard::Send(const std::string& method, const std::string& path, std::string body, double timeoutSeconds,
                       std::function<void(const HttpReply&)> done)
{
    std::shared_ptr<Inbox> inbox = m_inbox;
    auto post = [inbox](std::function<void()> f) {
        std::lock_guard lock(inbox->mutex);
        inbox->done.push_back(std::move(f));
    };
#ifdef __EMSCRIPTEN__
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(timeoutSeconds * 1000);
    static const char* JSON_HEADERS[] = {"Content-Type", "application/json", nullptr};
    attr.requestHeaders = JSON_HEADERS;
    auto* request = new FetchRequest{std::move(body), std::move(done), post};
    if (method == "POST") {
        attr.requestData = request->body.data();
        attr.requestDataSize = request->body.size();
    }
    attr.userData = request;
    attr.onsuccess = Finished;
    attr.onerror = Finished;
    emscripten_fetch(&attr, (m_base + path).c_str());
#else
    std::lock_guard lock(m_mutex);
    m_jobs.push_back([this, method, path, body = std::move(body), timeoutSeconds, done = std::move(done), post] {
        const HttpReply reply = HttpExchange(m_host, m_port, method, m_prefix + path, body, timeoutSeconds);
        post([done, reply] { done(reply); });
    });
    m_wake.notify_one();
#endif
}

void OnlineBoard::Submit(std::string record, const SubmitHandler& done)
{
    if (!usable()) {
        if (done) done(false, "no leaderboard server");
        return;
    }
    std::string body;
    {
        std::lock_guard lock(m_mutex);
        body = json{{"player", m_playerId}, {"name", m_name}, {"record", std::move(record)}}.dump();
    }
    Send("POST", "/v1/boards/all/scores", std::move(body), TIMEOUT_SECONDS, [this, done](const HttpReply& r) {
        const json answer = json::parse(r.body, nullptr, false);
        const bool verified = r.status == 200 && answer.is_object() && answer.value("verified", false);
        const std::string message = verified ? "verified, rank " + std::to_string(answer.value("rank", 0)) : Problem(r);
        if (!verified) {
            std::lock_guard lock(m_mutex);
            m_lastProblem = message;
        }
        if (done) done(verified, message);
    });
}

void OnlineBoard::Fetch()
{
    {
        std::lock_guard lock(m_mutex);
        m_fetch = usable() ? FetchState::LOADING : FetchState::OFFLINE;
    }
    if (!usable()) return;
    // The top first, then the player's own row; the board is shown when both are in.
    auto offline = [this](const std::string& problem) {
        std::lock_guard lock(m_mutex);
        m_fetch = FetchState::OFFLINE;
        m_lastProblem = problem;
    };
    const std::string aroundPath = "/v1/boards/all/around/" + m_playerId + "?limit=1";
    Send("GET", "/v1/boards/all/top?limit=" + std::to_string(TOP_ROWS), "", 5, [=, this](const HttpReply& top) {
        Standing got;
        const json topBody = json::parse(top.body, nullptr, false);
        bool ok =
            top.status == 200 && topBody.is_object() && topBody.contains("entries") && topBody["entries"].is_array();
        for (const json& e : ok ? topBody["entries"] : json::array()) {
            std::optional<Row> row = ReadRow(e);
            if (!row)
                ok = false;
            else
                got.top.push_back(*row);
        }
        if (!ok) return offline(top.status == 200 ? "the board's answer is damaged" : Problem(top));
        Send("GET", aroundPath, "", 5, [=, this, got = std::move(got)](const HttpReply& self) mutable {
            const json selfBody = json::parse(self.body, nullptr, false);
            if (self.status != 200 || !selfBody.is_object()) return offline(Problem(self));
            if (selfBody.contains("entries") && selfBody["entries"].is_array() && !selfBody["entries"].empty())
                got.self = ReadRow(selfBody["entries"][0]);
            std::lock_guard lock(m_mutex);
            m_standing = std::move(got);
            m_fetch = FetchState::READY;
        });
    });
}

void OnlineBoard::Poll()
{
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(m_inbox->mutex);
        due.swap(m_inbox->done);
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
