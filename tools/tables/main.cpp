// Packs an item table's text source into the 144-byte records the game reads.
//     zimbal_tables SOURCE.tsv OUT.bytes [--rows N]
// --rows N requires exactly N rows. Any fault in the source is reported with its line and the
// tool exits 1 without writing; OUT is replaced whole or not at all.
#include <cstdio>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "src/data/ItemTableSource.hpp"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: zimbal_tables SOURCE.tsv OUT.bytes [--rows N]\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string out = argv[2];
    long expectedRows = -1;
    if (argc == 5) {
        std::string_view flag = argv[3], value = argv[4];
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), expectedRows);
        if (flag != "--rows" || ec != std::errc() || ptr != value.data() + value.size() || expectedRows < 0) {
            std::cerr << "zimbal_tables: bad option " << flag << " " << value << " (--rows N expected)\n";
            return 2;
        }
    }

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << source << ": cannot be opened\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::string error;
    auto rows = ItemTableSource::Parse(text.str(), error);
    if (!rows) {
        std::cerr << source << ":" << error << "\n";
        return 1;
    }
    if (expectedRows >= 0 && static_cast<long>(rows->size()) != expectedRows) {
        std::cerr << source << ": " << rows->size() << " rows, " << expectedRows << " expected\n";
        return 1;
    }

    const std::string bytes = ItemTableSource::Pack(*rows);
    const std::string tmp = out + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            std::cerr << tmp << ": cannot be written\n";
            std::remove(tmp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, out, ec);
    if (ec) {
        std::cerr << out << ": cannot be replaced: " << ec.message() << "\n";
        std::remove(tmp.c_str());
        return 1;
    }
    return 0;
}
