#include "server/RedisSubmissions.hpp"

#include <chrono>
#include <iostream>
#include <random>
#include <thread>

#include "server/VerifierPool.hpp"

namespace zs {

namespace {

std::string Token()
{
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return text;
}

constexpr const char* ANSWER = R"(
if ARGV[3] ~= '' then
  redis.call('RPUSH', KEYS[2], ARGV[3])
  redis.call('EXPIRE', KEYS[2], 120)
end
redis.call('XACK', KEYS[1], ARGV[1], ARGV[2])
redis.call('XDEL', KEYS[1], ARGV[2])
return 1
)";

std::string ReplyKey(const std::string& token) { return std::string("zimbal:{submissions}:reply:") + token; }

Verdict Failed(std::string reason)
{
    Verdict v;
    v.outcome = Verdict::Outcome::FAILED;
    v.reason = std::move(reason);
    return v;
}

}  // namespace

bool RedisSubmissions::Prepare(std::string& error)
{
    auto redis = m_pool.Take();
    const RedisReply r = redis->Command({"XGROUP", "CREATE", STREAM, GROUP, "0", "MKSTREAM"}, 2);
    if (r.ok() || r.str.rfind("BUSYGROUP", 0) == 0) return true;
    error = r.str;
    return false;
}

std::optional<Verdict> RedisSubmissions::Verify(const std::string& record)
{
    const std::string token = Token();
    auto redis = m_pool.Take();
    const RedisReply added =
        redis->Command({"XADD", STREAM, "MAXLEN", "~", "100000", "*", "token", token, "record", record}, 1);
    if (!added.ok()) return Failed("the submission queue cannot be reached");
    const double wait = m_limits.maxCpuSeconds * 3 + 10;
    const RedisReply r = redis->Command({"BLPOP", ReplyKey(token), std::to_string(int(wait))}, 1, wait);
    if (r.type != RedisReply::Type::ARRAY || r.elements.size() != 2)
        return Failed("no verifier answered in time; try again later");
    std::optional<Verdict> v = VerifierPool::ParseVerdictLine(r.elements[1].str);
    if (!v) return Failed("a verifier answered something else");
    return v;
}

long long RedisSubmissions::RunVerifier(const std::string& consumer, const std::atomic<bool>& stop)
{
    RedisClient redis(m_pool.address());
    long long verified = 0;
    auto lastClaim = std::chrono::steady_clock::time_point{};
    while (!stop) {
        RedisReply entries;
        // Records another verifier took and never answered (it died) are claimed after a minute.
        if (std::chrono::steady_clock::now() - lastClaim > std::chrono::seconds(30)) {
            lastClaim = std::chrono::steady_clock::now();
            const RedisReply claimed =
                redis.Command({"XAUTOCLAIM", STREAM, GROUP, consumer, "60000", "0-0", "COUNT", "8"}, 1);
            if (claimed.type == RedisReply::Type::ARRAY && claimed.elements.size() >= 2) entries = claimed.elements[1];
        }
        if (entries.elements.empty()) {
            const RedisReply read = redis.Command(
                {"XREADGROUP", "GROUP", GROUP, consumer, "COUNT", "1", "BLOCK", "2000", "STREAMS", STREAM, ">"}, 9, 2);
            if (read.type == RedisReply::Type::NONE || read.type == RedisReply::Type::ERROR) {
                if (read.str.rfind("NOGROUP", 0) == 0) {
                    std::string error;
                    Prepare(error);
                } else {
                    std::cerr << "zimbal-server: the verifier cannot read the queue (" << read.str << ")\n";
                    std::this_thread::sleep_for(std::chrono::seconds(1));
                }
                continue;
            }
            // [[stream, [[id, [field, value, ...]], ...]]]
            if (read.type == RedisReply::Type::ARRAY && !read.elements.empty() && read.elements[0].elements.size() == 2)
                entries = read.elements[0].elements[1];
        }
        for (const RedisReply& entry : entries.elements) {
            if (entry.elements.size() != 2) continue;
            const std::string& id = entry.elements[0].str;
            std::string token, record;
            const auto& fields = entry.elements[1].elements;
            for (size_t i = 0; i + 1 < fields.size(); i += 2) {
                if (fields[i].str == "token") token = fields[i + 1].str;
                if (fields[i].str == "record") record = fields[i + 1].str;
            }
            Verdict v;
            if (!token.empty()) {
                v = VerifyRecord(record, m_limits);
                if (v.outcome == Verdict::Outcome::VERIFIED) ++verified;
            }
            // The verdict and the entry's end in one script (the keys share a slot): one write,
            // one sync of Redis's log, where four commands would wait for four.
            redis.Command({"EVAL", ANSWER, "2", STREAM, ReplyKey(token), GROUP, id,
                           token.empty() ? std::string() : VerifierPool::VerdictLine(v)},
                          3);
        }
    }
    return verified;
}

}  // namespace zs
