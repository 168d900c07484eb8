#pragma once
// Small PCM WAV files made in memory, and a throw-away assets folder to put them in.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include "ProcessTag.hpp"

namespace audiotest {

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Silence of the given length: 16-bit mono at 8 kHz unless told otherwise.
inline std::vector<uint8_t> MakeWav(double seconds, int rate = 8000, int channels = 1, int bits = 16, int format = 1)
{
    const uint32_t frameBytes = static_cast<uint32_t>(channels * bits / 8);
    const uint32_t dataBytes = static_cast<uint32_t>(seconds * rate) * frameBytes;
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    Put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, static_cast<uint16_t>(format));
    Put16(b, static_cast<uint16_t>(channels));
    Put32(b, static_cast<uint32_t>(rate));
    Put32(b, static_cast<uint32_t>(rate) * frameBytes);
    Put16(b, static_cast<uint16_t>(frameBytes));
    Put16(b, static_cast<uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, dataBytes);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

// A folder under the system's temp folder, removed with everything in it at the end of the test.
class TempAssets {
public:
    explicit TempAssets(const std::string& tag)
        : m_dir(std::filesystem::temp_directory_path() / ("zimbal-audio-" + tag + "-" + ProcessTag()))
    {
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    ~TempAssets()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        const auto path = m_dir / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string dir() const { return m_dir.string(); }

private:
    std::filesystem::path m_dir;
};

}  // namespace audiotest
