#pragma once
// Commands to one Redis or to a Redis Cluster, over hiredis (which knows nothing of clusters).
// On a cluster each command goes to the node that holds its key's hash slot, from the slot map
// the cluster gives (CLUSTER SLOTS); a MOVED answer updates the map and the command goes again,
// an ASK answer (a slot being moved) sends it once to the named node after ASKING. Keys meant
// to be used together carry the same hash tag ("zimbal:{all}:best") so they share a slot.
//
// Not for several threads at once: each thread takes a client of its own (RedisPool).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct redisContext;

namespace zs {

// A reply copied out of hiredis's, so that it outlives the connection.
struct RedisReply {
    enum class Type { NONE, NIL, STRING, INTEGER, ARRAY, STATUS, ERROR };
    Type type = Type::NONE;  // NONE: no answer (the connection failed; `str` says why)
    std::string str;
    long long integer = 0;
    std::vector<RedisReply> elements;
    bool ok() const { return type != Type::NONE && type != Type::ERROR; }
};

class RedisClient {
public:
    // address: "host:port" of a single Redis or of any node of a cluster.
    explicit RedisClient(std::string address);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    // Runs the command on the node of args[keyIndex]'s slot (keyIndex < 0: the first node).
    // blockSeconds: how long a blocking command (BLPOP, XREADGROUP BLOCK) may wait for its answer.
    RedisReply Command(const std::vector<std::string>& args, int keyIndex = 1, double blockSeconds = 0);

    bool cluster() const { return m_cluster; }
    // How many MOVED and ASK answers were followed, for tests and the log.
    int moved() const { return m_moved; }
    int asked() const { return m_asked; }
    // The cluster's hash slot of a key: CRC16 of its hash tag (the part inside the first
    // non-empty {...}) or of the whole key, modulo 16384.
    static uint16_t Slot(std::string_view key);
    // For tests: every slot is believed to be on `address` until the cluster says otherwise.
    void PointAllSlotsAt(const std::string& address);

private:
    redisContext* Node(const std::string& address, std::string& error);
    void Drop(const std::string& address);
    void LoadSlots();
    RedisReply Send(redisContext* c, const std::vector<std::string>& args);

    std::string m_seed;
    bool m_probed = false, m_cluster = false;
    std::map<std::string, redisContext*> m_nodes;
    std::vector<std::string> m_addresses;  // the nodes the slot map names
    std::array<int16_t, 16384> m_slots{};  // index into m_addresses, -1 unknown
    int m_moved = 0, m_asked = 0;
};

// Clients for threads to borrow one at a time.
class RedisPool {
public:
    explicit RedisPool(std::string address) : m_address(std::move(address)) {}
    class Lease {
    public:
        Lease(RedisPool& pool, std::unique_ptr<RedisClient> c) : m_pool(pool), m_client(std::move(c)) {}
        ~Lease() { m_pool.Return(std::move(m_client)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        RedisClient* operator->() { return m_client.get(); }
        RedisClient& operator*() { return *m_client; }

    private:
        RedisPool& m_pool;
        std::unique_ptr<RedisClient> m_client;
    };
    Lease Take();
    const std::string& address() const { return m_address; }

private:
    void Return(std::unique_ptr<RedisClient> c);
    std::string m_address;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<RedisClient>> m_free;
};

}  // namespace zs
