#pragma once
// The committed text form of an item table (assets/tables/*.tsv), which the table tool packs into
// 144-byte records. One header line, then one row per record in order:
//     index <TAB> name <TAB> size <TAB> cost <TAB> grade <TAB> resPath
// index counts 0, 1, 2... in row order; name and resPath are UTF-8 of at most 64 bytes without
// tabs; name and resPath are not empty. Blank lines and lines starting with '#' are skipped.
// LF or CRLF line ends. Header-only: the tool uses it and the tests check the sources with it.
#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/data/ItemRecord.hpp"

class ItemTableSource {
public:
    static constexpr std::string_view HEADER = "index\tname\tsize\tcost\tgrade\tresPath";

    // The rows, or nothing with `error` as "line N: what is wrong".
    static std::optional<std::vector<ItemRecord>> Parse(std::string_view text, std::string& error)
    {
        std::vector<ItemRecord> rows;
        bool headerSeen = false;
        int lineNumber = 0;
        while (!text.empty()) {
            size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;
            auto fail = [&](const std::string& what) {
                error = "line " + std::to_string(lineNumber) + ": " + what;
                return std::nullopt;
            };
            if (!headerSeen) {
                if (line != HEADER)
                    return fail("the header must be \"index<TAB>name<TAB>size<TAB>cost<TAB>grade<TAB>resPath\"");
                headerSeen = true;
                continue;
            }
            std::vector<std::string_view> fields;
            for (;;) {
                size_t tab = line.find('\t');
                fields.push_back(line.substr(0, tab));
                if (tab == std::string_view::npos) break;
                line.remove_prefix(tab + 1);
            }
            if (fields.size() != 6) return fail(std::to_string(fields.size()) + " fields, 6 expected");

            ItemRecord record;
            const char* intNames[] = {"index", "size", "cost", "grade"};
            const size_t intColumns[] = {0, 2, 3, 4};
            int32_t* intFields[] = {&record.index, &record.size, &record.cost, &record.grade};
            for (int k = 0; k < 4; ++k) {
                std::optional<int32_t> value = ParseInt(fields[intColumns[k]]);
                if (!value)
                    return fail(std::string(intNames[k]) + " \"" + std::string(fields[intColumns[k]]) +
                                "\" is not a 32-bit integer");
                *intFields[k] = *value;
            }
            if (record.index != static_cast<int32_t>(rows.size()))
                return fail("index " + std::to_string(record.index) + ", expected " + std::to_string(rows.size()));
            const char* textNames[] = {"name", "resPath"};
            const size_t textColumns[] = {1, 5};
            std::array<uint8_t, ItemRecord::TEXT_SIZE>* textFields[] = {&record.name, &record.resPath};
            for (int k = 0; k < 2; ++k) {
                std::string_view value = fields[textColumns[k]];
                if (value.empty()) return fail(std::string(textNames[k]) + " is empty");
                if (!ItemRecord::IsValidUtf8(value) || value.find('\0') != std::string_view::npos)
                    return fail(std::string(textNames[k]) + " is not valid UTF-8 text");
                if (!ItemRecord::SetText(*textFields[k], value))
                    return fail(std::string(textNames[k]) + " is " + std::to_string(value.size()) +
                                " bytes, at most 64 fit");
            }
            rows.push_back(record);
        }
        if (!headerSeen) {
            error = "line " + std::to_string(lineNumber) + ": no header line";
            return std::nullopt;
        }
        return rows;
    }

    static std::string Pack(const std::vector<ItemRecord>& rows)
    {
        std::string bytes(rows.size() * ItemRecord::RECORD_SIZE, '\0');
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].Encode(reinterpret_cast<uint8_t*>(bytes.data()) + i * ItemRecord::RECORD_SIZE);
        return bytes;
    }

private:
    static std::optional<int32_t> ParseInt(std::string_view text)
    {
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
        return value;
    }
};
