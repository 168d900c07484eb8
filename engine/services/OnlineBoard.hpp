#pragma once
// The online leaderboard seen from the game: uploads a finished game's record (the server
// replays it and ranks the score it reaches) and fetches the top of the board with the player's
// own row. On the desktop requests run on a thread of their own, one at a time; in the browser
// they are the page's fetches. Either way their answers are taken on the main thread (Poll), so
// nothing waits for the network in a frame.
//
// The player is known to the server by a random 128-bit id, made once and kept in the data
// folder ("player-id", 32 hexadecimal digits), and shown by a display name.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/HttpExchange.hpp"

namespace zb {

class OnlineBoard {
public:
    static constexpr const char* ID_FILE = "player-id";
    static constexpr int TOP_ROWS = 50;

    struct Row {
        int64_t rank = 0;
        std::string name;
        int64_t score = 0;
    };
    // What the last fetch brought: the top rows and the player's own (none before a first score).
    struct Standing {
        std::vector<Row> top;
        std::optional<Row> self;
    };
    enum class FetchState { NONE, LOADING, READY, OFFLINE };
    using SubmitHandler = std::function<void(bool verified, const std::string& message)>;

    // baseUrl: "http://host:port" with an optional path ("http://127.0.0.1:8412/api"); in the
    // browser any address the page may fetch (its own site's "/api" usually).
    OnlineBoard(const std::string& baseUrl, const std::string& dataDir);
    ~OnlineBoard();
    OnlineBoard(const OnlineBoard&) = delete;
    OnlineBoard& operator=(const OnlineBoard&) = delete;

    // False (with a log line) for an address this client cannot use.
    bool usable() const { return m_usable; }
    const std::string& playerId() const { return m_playerId; }
    void SetName(std::string name);
    const std::string& name() const { return m_name; }  // sent with the next upload

    void Submit(std::string record, const SubmitHandler& done);
    void Fetch();
    // Answers handlers of finished requests; call once a frame on the main thread.
    void Poll();

    FetchState fetchState() const;
    Standing standing() const;
    std::string lastProblem() const;

    // The id kept in dataDir, made (from the system's random source, never the game's) and
    // written the first time; empty when it can be neither read nor written.
    static std::string LoadOrMakePlayerId(const std::string& dataDir);

private:
    // One request; `done` runs on the main thread, in Poll.
    void Send(const std::string& method, const std::string& path, std::string body, double timeoutSeconds,
              std::function<void(const HttpReply&)> done);
    void Run();
    bool m_usable = false;
    std::string m_base;  // the browser's: the whole address before "/v1/..."
    std::string m_host, m_prefix;
    int m_port = 80;
    std::string m_playerId, m_name;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    bool m_busy = false;                       // a job is running
    std::deque<std::function<void()>> m_jobs;  // run on the thread
    // Answered on the main thread; shared with the browser's fetches in flight, which may finish
    // after the board is gone.
    struct Inbox {
        std::mutex mutex;
        std::vector<std::function<void()>> done;
    };
    std::shared_ptr<Inbox> m_inbox = std::make_shared<Inbox>();
    bool m_stopping = false;
    FetchState m_fetch = FetchState::NONE;
    Standing m_standing;
    std::string m_lastProblem;
    std::thread m_thread;
};

}  // namespace zb
