#include "server/LeaderboardServer.hpp"

#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "server/RequestRules.hpp"

namespace zs {

namespace {

using nlohmann::json;

void Answer(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& error) { Answer(res, status, {{"error", error}}); }

double Steady() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

json Entries(const std::vector<RankedEntry>& entries)
{
    json list = json::array();
    for (const RankedEntry& e : entries) list.push_back({{"rank", e.rank}, {"name", e.name}, {"score", e.score}});
    return list;
}

}  // namespace

LeaderboardServer::LeaderboardServer(ScoreStore& store, Verifier verifier, Settings settings, Clock clock)
    : m_store(store), m_verifier(std::move(verifier)), m_settings(settings), m_clock(std::move(clock)),
      m_players(settings.playerPerMinute, settings.playerPerMinute * 2),
      m_addresses(settings.addressPerMinute, settings.addressPerMinute / 4), m_http(std::make_unique<httplib::Server>())
{
    Routes();
}

LeaderboardServer::~LeaderboardServer() = default;

int64_t LeaderboardServer::Now() const
{
    if (m_clock) return m_clock();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int LeaderboardServer::Bind(const std::string& address, int port)
{
    if (port == 0) return m_http->bind_to_any_port(address);
    return m_http->bind_to_port(address, port) ? port : -1;
}

bool LeaderboardServer::Listen() { return m_http->listen_after_bind(); }

void LeaderboardServer::Stop() { m_http->stop(); }

void LeaderboardServer::Routes()
{
    httplib::Server& http = *m_http;
    const int threads = m_settings.threads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http.set_payload_max_length(MAX_BODY_BYTES);
    http.set_keep_alive_max_count(10000);
    // Answers are small and go out in one piece; waiting to fill a packet would only add delay.
    http.set_tcp_nodelay(true);

    // Every request spends from its address's budget first.
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        int retry = 0;
        if (m_addresses.Take(req.remote_addr, Steady(), retry)) return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", std::to_string(retry));
        Refuse(res, 429, "too many requests from this address; try again in " + std::to_string(retry) + " s");
        return httplib::Server::HandlerResponse::Handled;
    });
    // What the library answers by itself (no route, a body over the limit) is JSON too.
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        switch (res.status) {
            case 404:
                return Refuse(res, 404, "no such resource");
            case 413:
                return Refuse(res, 413, "the body is larger than 64 KiB");
            default:
                return Refuse(res, res.status, "the request could not be served");
        }
    });

    http.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        if (m_store.Healthy()) return Answer(res, 200, {{"ok", true}});
        Refuse(res, 503, "the score store cannot be read");
    });

    // Boards that can be read: "all" and every week up to the current one.
    auto readable = [this](const std::string& name) {
        std::optional<Board> board = ParseBoard(name);
        return board && (!board->weekly || name <= WeekBoardName(Now()));
    };

    http.Post(R"(/v1/boards/([^/]+)/scores)", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string board = req.matches[1];
        const int64_t now = Now();
        const std::string week = WeekBoardName(now);
        if (board != "all" && board != week)
            return Refuse(res, 404, "unknown board '" + board + "': scores go to \"all\" or \"" + week + "\"");
        if (req.body.size() > MAX_BODY_BYTES) return Refuse(res, 413, "the body is larger than 64 KiB");
        SubmissionParse parsed = ParseSubmission(req.body);
        if (!parsed.submission) return Refuse(res, 400, parsed.error);
        const Submission& s = *parsed.submission;
        int retry = 0;
        if (!m_players.Take(s.player, Steady(), retry)) {
            res.set_header("Retry-After", std::to_string(retry));
            return Refuse(res, 429, "too many games from this player; try again in " + std::to_string(retry) + " s");
        }
        std::optional<Verdict> verdict = m_verifier(s.record);
        if (!verdict) {
            res.set_header("Retry-After", "2");
            return Refuse(res, 503, "every verifier is busy; try again shortly");
        }
        switch (verdict->outcome) {
            case Verdict::Outcome::VERIFIED:
                break;
            case Verdict::Outcome::OTHER_RULES:
                return Refuse(res, 409, verdict->reason);
            case Verdict::Outcome::UNPROVEN:
            case Verdict::Outcome::TOO_COSTLY:
                return Refuse(res, 422, verdict->reason);
            case Verdict::Outcome::FAILED:
                return Refuse(res, 503, verdict->reason);
        }
        const int64_t score = verdict->result.score;
        SubmitResult asked;
        for (const std::string& b : {week, std::string("all")}) {
            SubmitResult r = m_store.Submit(b, s.player, s.name, score, s.record, now);
            if (!r.stored) return Refuse(res, 503, "the score could not be stored; try again");
            if (b == board) asked = r;
        }
        Answer(res, 200,
               {{"verified", true}, {"score", score}, {"rank", asked.rank}, {"best", asked.best}, {"board", board}});
    });

    http.Get(R"(/v1/boards/([^/]+)/top)", [this, readable](const httplib::Request& req, httplib::Response& res) {
        const std::string board = req.matches[1];
        if (!readable(board)) return Refuse(res, 404, "unknown board '" + board + "'");
        std::optional<int> limit = ParseLimit(req.get_param_value("limit"), 10);
        if (!limit) return Refuse(res, 400, "limit must be a number from 1 to 100");
        std::optional<std::vector<RankedEntry>> top = m_store.Top(board, *limit);
        if (!top) return Refuse(res, 503, "the score store cannot be read");
        Answer(res, 200, {{"entries", Entries(*top)}});
    });

    http.Get(R"(/v1/boards/([^/]+)/around/([^/]+))",
             [this, readable](const httplib::Request& req, httplib::Response& res) {
                 const std::string board = req.matches[1], player = req.matches[2];
                 if (!readable(board)) return Refuse(res, 404, "unknown board '" + board + "'");
                 if (!IsPlayerId(player))
                     return Refuse(res, 400, "the player id is not 32 lowercase hexadecimal digits");
                 std::optional<int> limit = ParseLimit(req.get_param_value("limit"), 10);
                 if (!limit) return Refuse(res, 400, "limit must be a number from 1 to 100");
                 int self = -1;
                 std::optional<std::vector<RankedEntry>> around = m_store.Around(board, player, *limit, self);
                 if (!around) return Refuse(res, 503, "the score store cannot be read");
                 json body{{"entries", Entries(*around)}};
                 if (self >= 0) body["self"] = self;
                 Answer(res, 200, body);
             });
}

}  // namespace zs
