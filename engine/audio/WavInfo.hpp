#pragma once
// What a WAV file holds, read from its header: format, channels, rate and the length of its
// samples. Only the chunks are read; nothing is decoded. The recording device uses it to know how
// long a sound lasts and to refuse what the real device could not play either.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zb {

struct WavInfo {
    int format = 0;  // 1 = integer PCM, 3 = float PCM
    int channels = 0;
    int sampleRate = 0;  // sample frames per second
    int bitsPerSample = 0;
    size_t dataOffset = 0;  // where the samples start in the file
    size_t dataBytes = 0;

    size_t frames() const { return dataBytes / static_cast<size_t>(channels * (bitsPerSample / 8)); }
    double seconds() const { return static_cast<double>(frames()) / sampleRate; }

    // Empty, with why in *error when given, for anything that is not a whole, playable PCM WAV:
    // a wrong magic, a chunk running past the end, no "fmt " or "data" chunk, a compressed format,
    // 0 or more than 8 channels, a rate outside 1..384000, sample sizes other than 8/16/24/32 bits
    // (32 for float), or sample data that is not whole frames.
    static std::optional<WavInfo> Read(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
};

}  // namespace zb
