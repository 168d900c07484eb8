// The web build's own MD5 gives RFC 1321's digests, whatever the pieces it is fed in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "src/devtools/Md5.hpp"

namespace {
// Feeds known texts through Md5 twice, once in a single Update and once in seven-byte slices, and
// compares both digests as lowercase hex. Equal results show that Md5 carries its state correctly
// from one Update to the next.
std::string Hex(const std::array<uint8_t, 16>& d)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    // The high half of the byte goes first, so 0xd4 becomes "d4".
    for (uint8_t b : d) out += {HEX[b >> 4], HEX[b & 15]};
    return out;
}
}  // namespace

TEST(Md5, RfcTestSuiteInOnePieceAndInSmallOnes)
{
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) {
        Md5 whole;
        whole.Update(c.text.data(), c.text.size());
        EXPECT_EQ(Hex(whole.Final()), c.digest) << '"' << c.text << '"';
        Md5 pieces;
        // Seven does not divide MD5's 64-byte block, so longer texts have slices that straddle a
        // block edge: in the 80-character text the slice at 63 covers bytes 63 to 69. The last
        // slice there starts at 77 and holds only three bytes.
        for (size_t i = 0; i < c.text.size(); i += 7)
            pieces.Update(c.text.data() + i, std::min<size_t>(7, c.text.size() - i));
        EXPECT_EQ(Hex(pieces.Final()), c.digest) << '"' << c.text << '"';
    }
}
