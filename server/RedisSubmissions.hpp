#pragma once
// Records on their way to verification through a Redis stream, so that verifying spreads over
// any number of processes and machines ("zimbal-server --verify-only --redis ..."):
//
//   zimbal:{submissions}:stream          XADD token, record; read by the consumer group "verifiers"
//   zimbal:{submissions}:reply:TOKEN     the verdict line, pushed by the verifier that played it
//
// The HTTP front end adds a record and waits for its verdict; the score itself is written by the
// front end into the score store, so a verdict alone never puts anything on a board. A verifier
// that dies with a record in hand leaves it pending; another claims it after a minute.
#include <atomic>
#include <optional>
#include <string>

#include "server/RecordVerifier.hpp"
#include "server/RedisClient.hpp"

namespace zs {

class RedisSubmissions {
public:
    static constexpr const char* STREAM = "zimbal:{submissions}:stream";
    static constexpr const char* GROUP = "verifiers";

    RedisSubmissions(RedisPool& pool, VerifyLimits limits) : m_pool(pool), m_limits(limits) {}

    // Makes the stream and its group when they are not there yet; false when Redis cannot be reached.
    bool Prepare(std::string& error);
    // The front end's side: the verdict, or a FAILED one when no verifier answered in time.
    std::optional<Verdict> Verify(const std::string& record);
    // A verifier's side: verifies records until `stop` is set; returns how many it verified.
    long long RunVerifier(const std::string& consumer, const std::atomic<bool>& stop);

private:
    RedisPool& m_pool;
    VerifyLimits m_limits;
};

}  // namespace zs
