#pragma once
// Turns a parsed sound into 16-bit samples: every voice is rendered on its own and added into
// one mono mix, which is scaled by the master gain. The result is the same on every build (the
// noise comes from each voice's seed), so the packed WAVs only change when a source does.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SoundSource.hpp"

namespace zbtools {

class SoundRenderer {
public:
    // Empty when the mix would clip (a sample beyond full scale); error() says where and by how much.
    std::optional<std::vector<int16_t>> Render(const SoundSource& source);
    const std::string& error() const { return m_error; }

    // Samples the sound lasts: until the end of its last voice, rounded up.
    static size_t LengthInSamples(const SoundSource& source);

private:
    std::string m_error;
};

}  // namespace zbtools
