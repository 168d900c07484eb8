#pragma once
// MD5 (RFC 1321) for the builds without OpenSSL's libcrypto (the web build): feed bytes in
// pieces, then take the 16-byte digest.
#include <array>
#include <cstddef>
#include <cstdint>

class Md5 {
public:
    void Update(const void* data, size_t size);
    std::array<uint8_t, 16> Final();

private:
    void Block(const uint8_t* block);
    uint32_t m_state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    uint64_t m_bytes = 0;
    uint8_t m_buffer[64] = {};
};
