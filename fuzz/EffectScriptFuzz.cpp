// Any bytes given as an effect script file: the reader answers yes or no without crashing, a
// refusal names its reason, and whatever it accepts prints as the authors' tool prints it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/uieff/EffectsTool.hpp"
#include "src/uieff/UIEffXml.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    UIEffAllSaveData read;
    std::string error;
    if (!UIEffXml::Read(bytes, read, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (DescribeEffects(read).rfind("sequences ", 0) != 0) std::abort();
    return 0;
}
