// The WAV header reader: what a playable file reports, and why a damaged one is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/AudioTestWav.hpp"
#include "engine/audio/RecordingAudioDevice.hpp"
#include "engine/audio/WavInfo.hpp"
#include "engine/core/Log.hpp"

using namespace zb;
using audiotest::MakeWav;

namespace {

using Bytes = std::vector<uint8_t>;

// Offsets in a MakeWav file: "fmt " chunk at 12, its fields from 20, "data" chunk at 36.
constexpr size_t FORMAT = 20, CHANNELS = 22, RATE = 24, BITS = 34, FMT_SIZE = 16, DATA_SIZE = 40;

// Overwrites two bytes in place, low byte first as WAV stores numbers. There is no bounds check,
// so at + 1 must lie inside the buffer.
void Set16(Bytes& b, size_t at, uint16_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// Four-byte counterpart of Set16, low byte first: 384001 (0x0005DC01) is stored as 01 DC 05 00.
void Set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST(WavInfo, ReadsPlayableFiles)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int format, channels, rate, bits;
        size_t frames;
    };
    // 0.25 s at 8000 Hz gives the 2000 frames expected below. The inserted chunk takes 12 bytes: 8
    // of header, 3 of data and 1 of padding that its size field leaves out. The RIFF size at
    // offset 4 keeps its old value, so the reader must also accept a file longer than that size
    // claims.
    Bytes withListChunk = MakeWav(0.25);
    // An odd-sized chunk before the format, padded to an even length, as tag writers leave them.
    withListChunk.insert(withListChunk.begin() + 12, {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    const Case cases[] = {
        {"16-bit mono", MakeWav(0.5), 1, 1, 8000, 16, 4000},
        {"24-bit stereo", MakeWav(0.1, 44100, 2, 24), 1, 2, 44100, 24, 4410},
        {"float", MakeWav(0.01, 48000, 1, 32, 3), 3, 1, 48000, 32, 480},
        {"8-bit, empty", MakeWav(0, 22050, 1, 8), 1, 1, 22050, 8, 0},
        {"a padded chunk first", withListChunk, 1, 1, 8000, 16, 2000},
    };
    for (const Case& c : cases) {
        std::string why;
        auto info = WavInfo::Read(c.bytes, &why);
        // Stops the test on a refusal, since info is dereferenced below.
        ASSERT_TRUE(info) << c.what << ": " << why;
        EXPECT_EQ(info->format, c.format) << c.what;
        EXPECT_EQ(info->channels, c.channels) << c.what;
        EXPECT_EQ(info->sampleRate, c.rate) << c.what;
        EXPECT_EQ(info->bitsPerSample, c.bits) << c.what;
        EXPECT_EQ(info->frames(), c.frames) << c.what;
        // The samples are the last chunk in each case, so they must end exactly where the file
        // does. A reader that missed the padding byte would not get here.
        EXPECT_EQ(info->dataOffset + info->dataBytes, c.bytes.size()) << c.what;
        EXPECT_DOUBLE_EQ(info->seconds(), static_cast<double>(c.frames) / c.rate) << c.what;
    }
}

TEST(WavInfo, RefusesDamagedFilesSayingWhy)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        const char* why;
    };
    // Each damage leaves the rest of the header believable, so that the expected reason is the one
    // reached. The huge size also guards the bounds check against overflow: 44 + 0xFFFFFFFF in 32
    // bits wraps to 43, which would look as if it fits.
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "not a RIFF WAVE file"},
        {"wrong magic", [](Bytes& b) { b[3] = 'X'; }, "not a RIFF WAVE file"},
        {"not WAVE", [](Bytes& b) { b[8] = 'A'; }, "not a RIFF WAVE file"},
        {"cut short", [](Bytes& b) { b.resize(b.size() - 10); }, "a chunk runs past the end of the file"},
        {"huge chunk size", [](Bytes& b) { Set32(b, DATA_SIZE, 0xFFFFFFFFu); },
         "a chunk runs past the end of the file"},
        {"format chunk too short", [](Bytes& b) { Set32(b, FMT_SIZE, 8); }, "the format chunk is too short"},
        {"data before format", [](Bytes& b) { b[12] = 'd', b[13] = 'a', b[14] = 't', b[15] = 'a'; },
         "the sample data comes before the format"},
        {"no data", [](Bytes& b) { b.resize(36); }, "no sample data chunk"},
        {"no format",
         [](Bytes& b) {
             // The data chunk has to go as well, or the reader would meet samples before a format
             // and give that reason instead.
             b[12] = 'j', b[13] = 'u', b[14] = 'n', b[15] = 'k';
             b.resize(36);
         },
         "no format chunk"},
        {"compressed", [](Bytes& b) { Set16(b, FORMAT, 2); }, "compressed samples (only PCM is played)"},
        {"no channels", [](Bytes& b) { Set16(b, CHANNELS, 0); }, "an unplayable number of channels"},
        {"nine channels", [](Bytes& b) { Set16(b, CHANNELS, 9); }, "an unplayable number of channels"},
        {"rate 0", [](Bytes& b) { Set32(b, RATE, 0); }, "an unplayable sample rate"},
        {"rate too high", [](Bytes& b) { Set32(b, RATE, 384001); }, "an unplayable sample rate"},
        {"12-bit", [](Bytes& b) { Set16(b, BITS, 12); }, "an unplayable sample size"},
        {"16-bit float", [](Bytes& b) { Set16(b, FORMAT, 3); }, "an unplayable sample size"},
        {"half a frame",
         [](Bytes& b) {
             // Frames are 2 bytes here, so 3 bytes make one and a half. Cutting the file to 44 + 3
             // = 47 bytes keeps the chunk inside it.
             Set32(b, DATA_SIZE, 3);
             b.resize(47);
         },
         "the sample data is not a whole number of frames"},
    };
    for (const Case& c : cases) {
        // A fresh 204-byte file for each case (44 of header, 80 frames of 2 bytes), so damage
        // never adds up.
        Bytes bytes = MakeWav(0.01);
        c.damage(bytes);
        std::string why;
        EXPECT_FALSE(WavInfo::Read(bytes, &why)) << c.what;
        EXPECT_EQ(why, c.why) << c.what;
    }
}

TEST(WavInfo, DeviceRefusesADamagedFileWithALogLine)
{
    std::vector<std::string> lines;
    // The sink holds a reference to lines, so it is taken off before the ASSERT below can leave
    // the function.
    Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    RecordingAudioDevice device([] { return AudioMoment{}; });
    Bytes bytes = MakeWav(0.1);
    Set16(bytes, FORMAT, 85);  // mp3 in a WAV wrapper
    EXPECT_EQ(device.LoadSound("SE/bad.wav", bytes), 0);
    // Playing the id that a failed load returns starts no voice and, by the count below, logs
    // nothing more.
    EXPECT_EQ(device.Play(0, 1, false), 0);
    Log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[Audio] cannot load sound 'SE/bad.wav': compressed samples (only PCM is played)");
}

}  // namespace
