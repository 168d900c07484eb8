// Any bytes given as an item-table source: parsed or refused with a line number, and every
// accepted table packs into whole records that decode to the same rows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "src/data/ItemTableSource.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto rows = ItemTableSource::Parse(text, error);
    if (!rows) {
        if (error.rfind("line ", 0) != 0) std::abort();
        return 0;
    }
    const std::string packed = ItemTableSource::Pack(*rows);
    if (packed.size() != rows->size() * ItemRecord::RECORD_SIZE) std::abort();
    for (size_t i = 0; i < rows->size(); ++i) {
        ItemRecord back =
            ItemRecord::Decode(reinterpret_cast<const uint8_t*>(packed.data()) + i * ItemRecord::RECORD_SIZE);
        if (!(back == (*rows)[i])) std::abort();
    }
    return 0;
}
