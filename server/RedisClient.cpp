#include "server/RedisClient.hpp"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <charconv>

namespace zs {

namespace {

constexpr double CONNECT_SECONDS = 3;
constexpr double COMMAND_SECONDS = 10;
constexpr int MAX_REDIRECTS = 5;

timeval Seconds(double s)
{
    timeval t{};
    t.tv_sec = static_cast<long>(s);
    t.tv_usec = static_cast<long>((s - double(t.tv_sec)) * 1e6);
    return t;
}

RedisReply Copy(const redisReply* r)
{
    RedisReply out;
    if (!r) return out;
    switch (r->type) {
        case REDIS_REPLY_STRING:
            out.type = RedisReply::Type::STRING;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_STATUS:
            out.type = RedisReply::Type::STATUS;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_ERROR:
            out.type = RedisReply::Type::ERROR;
            out.str.assign(r->str, r->len);
            break;
        case REDIS_REPLY_INTEGER:
            out.type = RedisReply::Type::INTEGER;
            out.integer = r->integer;
            break;
        case REDIS_REPLY_ARRAY:
            out.type = RedisReply::Type::ARRAY;
            for (size_t i = 0; i < r->elements; ++i) out.elements.push_back(Copy(r->element[i]));
            break;
        default:
            out.type = RedisReply::Type::NIL;
            break;
    }
    return out;
}

// "MOVED 3999 127.0.0.1:6381" -> slot and address.
bool Redirect(const std::string& error, const char* word, int& slot, std::string& address)
{
    const std::string prefix = std::string(word) + " ";
    if (error.rfind(prefix, 0) != 0) return false;
    const size_t space = error.find(' ', prefix.size());
    if (space == std::string::npos) return false;
    auto [end, ec] = std::from_chars(error.data() + prefix.size(), error.data() + space, slot);
    if (ec != std::errc() || slot < 0 || slot >= 16384) return false;
    address = error.substr(space + 1);
    return !address.empty();
}

}  // namespace

uint16_t RedisClient::Slot(std::string_view key)
{
    if (const size_t open = key.find('{'); open != std::string_view::npos) {
        const size_t close = key.find('}', open + 1);
        if (close != std::string_view::npos && close > open + 1) key = key.substr(open + 1, close - open - 1);
    }
    uint16_t crc = 0;  // CRC16-CCITT (XMODEM): the checksum Redis Cluster maps keys to its 16384 slots with
    for (unsigned char c : key) {
        crc ^= static_cast<uint16_t>(c << 8);
        for (int i = 0; i < 8; ++i) crc = static_cast<uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc & 16383;
}

RedisClient::RedisClient(std::string address) : m_seed(std::move(address)) { m_slots.fill(-1); }

RedisClient::~RedisClient()
{
    for (auto& [address, c] : m_nodes) redisFree(c);
}

redisContext* RedisClient::Node(const std::string& address, std::string& error)
{
    if (auto it = m_nodes.find(address); it != m_nodes.end()) return it->second;
    const size_t colon = address.rfind(':');
    int port = 0;
    if (colon == std::string::npos ||
        std::from_chars(address.data() + colon + 1, address.data() + address.size(), port).ec != std::errc()) {
        error = "not a host:port address: " + address;
        return nullptr;
    }
    redisContext* c = redisConnectWithTimeout(address.substr(0, colon).c_str(), port, Seconds(CONNECT_SECONDS));
    if (!c || c->err) {
        error = "cannot connect to Redis at " + address + (c ? std::string(" (") + c->errstr + ")" : std::string());
        if (c) redisFree(c);
        return nullptr;
    }
    redisSetTimeout(c, Seconds(COMMAND_SECONDS));
    m_nodes[address] = c;
    return c;
}

void RedisClient::Drop(const std::string& address)
{
    if (auto it = m_nodes.find(address); it != m_nodes.end()) {
        redisFree(it->second);
        m_nodes.erase(it);
    }
}

RedisReply RedisClient::Send(redisContext* c, const std::vector<std::string>& args)
{
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* raw =
        static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data()));
    if (!raw) {
        RedisReply none;
        none.str = c->errstr[0] ? c->errstr : "no answer";
        return none;
    }
    RedisReply r = Copy(raw);
    freeReplyObject(raw);
    return r;
}

void RedisClient::PointAllSlotsAt(const std::string& address)
{
    m_probed = m_cluster = true;
    m_addresses = {address};
    m_slots.fill(0);
}

// CLUSTER SLOTS: [[first, last, [host, port, id], replicas...], ...]. A Redis without cluster
// support refuses the command: then every command goes to the seed.
void RedisClient::LoadSlots()
{
    std::string error;
    redisContext* c = Node(m_seed, error);
    std::vector<std::string> tried{m_seed};
    // Any node that answered before will do if the seed is gone.
    for (size_t i = 0; !c && i < m_addresses.size(); ++i)
        c = Node(m_addresses[i], error), tried.push_back(m_addresses[i]);
    if (!c) return;
    const RedisReply r = Send(c, {"CLUSTER", "SLOTS"});
    if (r.type == RedisReply::Type::NONE) {
        Drop(tried.back());
        return;
    }
    m_probed = true;
    if (r.type == RedisReply::Type::ERROR) {
        m_cluster = false;
        return;
    }
    m_cluster = true;
    m_slots.fill(-1);
    m_addresses.clear();
    for (const RedisReply& range : r.elements) {
        if (range.elements.size() < 3 || range.elements[2].elements.size() < 2) continue;
        const RedisReply& master = range.elements[2];
        std::string host = master.elements[0].str;
        if (host.empty()) host = m_seed.substr(0, m_seed.rfind(':'));
        const std::string address = host + ":" + std::to_string(master.elements[1].integer);
        int16_t index = -1;
        for (size_t i = 0; i < m_addresses.size(); ++i)
            if (m_addresses[i] == address) index = static_cast<int16_t>(i);
        if (index < 0) {
            index = static_cast<int16_t>(m_addresses.size());
            m_addresses.push_back(address);
        }
        for (long long s = range.elements[0].integer; s <= range.elements[1].integer && s < 16384; ++s)
            m_slots[static_cast<size_t>(s)] = index;
    }
}

RedisReply RedisClient::Command(const std::vector<std::string>& args, int keyIndex, double blockSeconds)
{
    if (!m_probed) LoadSlots();
    std::string address = m_seed;
    if (m_cluster && keyIndex >= 0 && size_t(keyIndex) < args.size()) {
        const int16_t node = m_slots[Slot(args[size_t(keyIndex)])];
        if (node >= 0) address = m_addresses[size_t(node)];
    } else if (m_cluster && !m_addresses.empty()) {
        address = m_addresses.front();
    }
    bool asking = false;
    RedisReply r;
    for (int attempt = 0; attempt <= MAX_REDIRECTS; ++attempt) {
        std::string error;
        redisContext* c = Node(address, error);
        if (!c) {
            r = RedisReply{};
            r.str = error;
            if (m_cluster) LoadSlots();  // the node may have gone; the map says who has the slot now
            continue;
        }
        if (blockSeconds > 0) redisSetTimeout(c, Seconds(blockSeconds + COMMAND_SECONDS));
        if (asking) Send(c, {"ASKING"});
        r = Send(c, args);
        if (blockSeconds > 0 && r.type != RedisReply::Type::NONE) redisSetTimeout(c, Seconds(COMMAND_SECONDS));
        if (r.type == RedisReply::Type::NONE) {
            Drop(address);  // a connection that failed mid-command is not used again
            if (m_cluster) LoadSlots();
            return r;
        }
        if (r.type != RedisReply::Type::ERROR) return r;
        int slot = 0;
        std::string to;
        if (Redirect(r.str, "MOVED", slot, to)) {
            ++m_moved;
            int16_t index = -1;
            for (size_t i = 0; i < m_addresses.size(); ++i)
                if (m_addresses[i] == to) index = static_cast<int16_t>(i);
            if (index < 0) {
                index = static_cast<int16_t>(m_addresses.size());
                m_addresses.push_back(to);
            }
            m_slots[size_t(slot)] = index;
            address = to;
            asking = false;
        } else if (Redirect(r.str, "ASK", slot, to)) {
            ++m_asked;
            address = to;
            asking = true;  // this once, and the map stays as it is
        } else {
            return r;
        }
    }
    return r;
}

RedisPool::Lease RedisPool::Take()
{
    std::unique_ptr<RedisClient> c;
    {
        std::lock_guard lock(m_mutex);
        if (!m_free.empty()) {
            c = std::move(m_free.back());
            m_free.pop_back();
        }
    }
    if (!c) c = std::make_unique<RedisClient>(m_address);
    return Lease(*this, std::move(c));
}

void RedisPool::Return(std::unique_ptr<RedisClient> c)
{
    std::lock_guard lock(m_mutex);
    m_free.push_back(std::move(c));
}

}  // namespace zs
