#pragma once
// 16-bit PCM mono WAV files: the canonical 44-byte header followed by the samples, little-endian.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zbtools {

class WavWriter {
public:
    static std::vector<uint8_t> Encode(const std::vector<int16_t>& samples, int rate);
    // Writes beside the target and renames over it, so a failed or interrupted build never
    // leaves half a WAV behind. False with a message in error on failure.
    static bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error);
};

}  // namespace zbtools
