#pragma once
// The save file's XML form, byte for byte the form that the game's own phone build writes
// through its XML serialiser: UTF-8 byte-order mark, the declaration, root `Data` with the xsi
// and xsd namespace declarations, one element per field in declaration order, `int` elements for
// the item lists, two-space indentation, LF line breaks (the phone's line break; CRLF files of a
// Windows build read the same), no line break after the root.
//
// Reading follows the same serialiser: the root must be `Data`, children are matched by name
// (the first of a name counts, unknown ones are skipped), a missing element keeps its fresh
// value, a list is as long as the file makes it. A value that is not exactly one value of its
// type makes the whole file unreadable: a damaged number never reads as 0.
#include <cstddef>
#include <string>
#include <string_view>

#include "src/data/SaveRecords.hpp"

class SaveXml {
public:
    // A save file is a few tens of kilobytes; anything past this is not one and is refused
    // before parsing.
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;

    static std::string Write(const SaveRecords::Data& data);

    // Fills `data` from the file's bytes starting from a fresh graph. On failure `data` is left
    // as it was and `error` names the problem and, where known, its line.
    static bool Read(std::string_view bytes, SaveRecords::Data& data, std::string& error);
};

namespace SaveRecords {
// The codec QvFileUtil::WriteXml/ReadXml find for the save graph.
inline std::string ToXmlBytes(const Data& data) { return SaveXml::Write(data); }
inline bool FromXmlBytes(std::string_view bytes, Data& data, std::string& error)
{
    return SaveXml::Read(bytes, data, error);
}
}  // namespace SaveRecords
