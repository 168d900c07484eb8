// Any bytes given as a save file: the reader answers yes or no without crashing, and whatever it
// accepts writes back to a file that reads to the same graph (the save tool relies on that).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/data/SaveXml.hpp"

namespace {

// NaN never equals itself; compare the written form instead of the floats.
bool SameFile(const SaveRecords::Data& a, const SaveRecords::Data& b) { return SaveXml::Write(a) == SaveXml::Write(b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SaveRecords::Data read;
    std::string error;
    if (!SaveXml::Read(bytes, read, error)) {
        if (error.empty()) std::abort();  // a refusal always names its reason
        return 0;
    }
    const std::string written = SaveXml::Write(read);
    SaveRecords::Data again;
    if (!SaveXml::Read(written, again, error) || !SameFile(read, again)) std::abort();
    return 0;
}
