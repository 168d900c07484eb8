/*
 * Checks a WAV file held in memory and finds its format and samples. Read walks the chunks up to
 * the sample data, then tests the collected fields, and a failed test leaves through Refuse with
 * its reason. A result that passes has nonzero channels, sample size and rate, which frames() and
 * seconds() need as they divide by them.
 */
#include "engine/audio/WavInfo.hpp"

#include <cstring>

namespace zb {

namespace {

// Little-endian whatever the machine: bytes 44 AC 00 00 give 44100. The top byte is widened to
// unsigned first, because shifting it as an int could reach the sign bit.
uint32_t Read32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::optional<WavInfo> Refuse(std::string* error, const char* why)
{
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<WavInfo> WavInfo::Read(const std::vector<uint8_t>& bytes, std::string* error)
{
    const uint8_t* b = bytes.data();
    if (bytes.size() < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Refuse(error, "not a RIFF WAVE file");

    WavInfo info;
    bool haveFormat = false;
    bool haveData = false;
    size_t pos = 12;
    // Chunks are walked up to the end of the file, not the RIFF size: some writers leave it 0.
    while (pos + 8 <= bytes.size() && !haveData) {
        const uint8_t* chunk = b + pos;
        const size_t size = Read32(chunk + 4);
        const size_t body = pos + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, while
        // body + size could where size_t has 32 bits.
        if (size > bytes.size() - body) return Refuse(error, "a chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return Refuse(error, "the format chunk is too short");
            info.format = Read16(b + body);
            info.channels = Read16(b + body + 2);
            info.sampleRate = static_cast<int>(Read32(b + body + 4));
            info.bitsPerSample = Read16(b + body + 14);
            // The sub-format begins at byte 24 of the chunk and its first two bytes hold the
            // format code.
            if (info.format == 0xFFFE && size >= 40) info.format = Read16(b + body + 24);  // extensible: the sub-format
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return Refuse(error, "the sample data comes before the format");
            info.dataOffset = body;
            info.dataBytes = size;
            haveData = true;
        }
        // A 5-byte chunk takes 6, so the next header is at body + 6. If the last pad byte is
        // absent, pos passes the end and the loop stops.
        pos = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!haveFormat) return Refuse(error, "no format chunk");
    if (!haveData) return Refuse(error, "no sample data chunk");
    if (info.format != 1 && info.format != 3) return Refuse(error, "compressed samples (only PCM is played)");
    if (info.channels < 1 || info.channels > 8) return Refuse(error, "an unplayable number of channels");
    // A stored rate too large for int has become negative in the cast and is refused here as below
    // 1.
    if (info.sampleRate < 1 || info.sampleRate > 384000) return Refuse(error, "an unplayable sample rate");
    const int bits = info.bitsPerSample;
    if (info.format == 1 ? (bits != 8 && bits != 16 && bits != 24 && bits != 32) : bits != 32)
        return Refuse(error, "an unplayable sample size");
    // A 16-bit stereo frame is 4 bytes, so 10 bytes of data are refused. The checks above keep the
    // divisor at 1 or more.
    if (info.dataBytes % static_cast<size_t>(info.channels * (bits / 8)) != 0)
        return Refuse(error, "the sample data is not a whole number of frames");
    return info;
}

}  // namespace zb
