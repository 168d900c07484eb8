#pragma once
// Verifies records in worker processes, several at once: the game's managers are per process, so
// each worker (this server's own program, started as "zimbal-server --verify-worker") replays one
// record at a time. A worker that overruns its wall-clock deadline or dies is killed and replaced;
// the record it had is answered as too costly (or the server's failure), never retried.
//
// Protocol on the worker's stdin/stdout: the record as "<bytes>\n<text>", the verdict as one
// JSON line.
#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/RecordVerifier.hpp"

namespace zs {

class VerifierPool {
public:
    // exe: this server's program. queueLimit: callers that may wait for a worker at once; the
    // next one is told the pool is busy (the client is answered 503 and retries later).
    VerifierPool(std::string exe, int workers, VerifyLimits limits, int queueLimit);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    bool started() const { return !m_workers.empty(); }
    // nullopt: every worker is busy and the queue is full.
    std::optional<Verdict> Verify(const std::string& record);

    // The worker's side: reads records from stdin and answers on stdout until stdin closes.
    static int RunWorker(const VerifyLimits& limits);
    // The worker's command line for these limits.
    static std::vector<std::string> WorkerArgs(const VerifyLimits& limits);
    // One verdict as the worker's line, and back (nullopt for a line that is not one).
    static std::string VerdictLine(const Verdict& v);
    static std::optional<Verdict> ParseVerdictLine(const std::string& line);

private:
    struct Worker {
        pid_t pid = -1;
        int toWorker = -1, fromWorker = -1;
        std::string pending;  // bytes read past the last answer's line
    };
    bool Spawn(Worker& w);
    void Stop(Worker& w);
    // broken: the worker did not answer properly and must be replaced.
    Verdict Exchange(Worker& w, const std::string& record, bool& broken);

    std::string m_exe;
    VerifyLimits m_limits;
    int m_queueLimit;
    std::vector<Worker> m_workers;
    std::mutex m_mutex;
    std::condition_variable m_freed;
    std::vector<Worker*> m_idle;
    int m_waiting = 0;
};

}  // namespace zs
