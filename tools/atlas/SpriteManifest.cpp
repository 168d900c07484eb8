/*
 * Turns the text of an art list into checked sprite entries and stops at the first bad line with a
 * message that points to it. Load reads the whole file, passes it to Parse and then records the
 * file's folder, which Parse alone leaves empty. Parse cuts the text into lines, drops comments,
 * splits the rest into fields and checks them from left to right, so an entry is stored only after
 * its whole line has passed. Find looks up the stored entries by name.
 */
#include "SpriteManifest.hpp"

#include <charconv>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace zimbal::atlas {

namespace {

// The ASCII ranges are spelled out, so the answer does not depend on the locale or on whether char
// is signed.
bool IsNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The fields are views into `line` and last only as long as the text behind it. '\r' counts as a
// blank, so a list with CRLF line endings splits in the same way.
std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        // Trailing blanks leave i equal to start, and no empty field may come of them.
        if (i > start) {
            fields.push_back(line.substr(start, i - start));
        }
    }
    return fields;
}

// Whole field must be a decimal integer within [minValue, maxValue].
bool ParseInt(std::string_view text, int minValue, int maxValue, int& out)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars takes a minus sign but no plus sign or leading blank, and it reports overflow
    // through ec. On failure `out` keeps its old value.
    if (ec != std::errc() || ptr != end || value < minValue || value > maxValue) {
        return false;
    }
    out = value;
    return true;
}

// Judges the spelling of the path only and does not look at the disk. The extension is compared
// with its case, so "a.SVG" is refused.
bool IsSafeRelativeSvg(std::string_view source)
{
    std::filesystem::path path(source);
    if (path.is_absolute() || path.extension() != ".svg") {
        return false;
    }
    // Whole components are compared: "a..b.svg" passes, while "icons/../a.svg" is refused even
    // though it would resolve inside the folder.
    for (const auto& part : path) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<SpriteManifest> SpriteManifest::Parse(std::string_view text, const std::string& fileName,
                                                    std::string& error)
{
    static constexpr const char* BORDER_NAMES[4] = {"left", "bottom", "right", "top"};
    SpriteManifest manifest;
    std::unordered_map<std::string, int> firstLine;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) {
            eol = text.size();
        }
        std::string_view line = text.substr(pos, eol - pos);
        // When the last line has no newline, eol is text.size(), so pos moves one past the end and
        // the loop stops.
        pos = eol + 1;
        ++lineNumber;
        // Unlike in the sound sources, a '#' in the middle of a word starts a comment too.
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        std::vector<std::string_view> fields = SplitFields(line);
        if (fields.empty()) {
            continue;
        }
        auto fail = [&](const std::string& what) {
            // NOLINTNEXTLINE(performance-inefficient-string-concatenation): once, on the way out
            error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        if (fields.size() != 4 && fields.size() != 8) {
            return fail("expected 'name source.svg width height [left bottom right top]', found " +
                        std::to_string(fields.size()) + " fields");
        }
        SpriteEntry entry;
        entry.line = lineNumber;
        entry.name = std::string(fields[0]);
        for (char c : entry.name) {
            if (!IsNameChar(c)) {
                return fail("sprite name '" + entry.name + "' may hold only letters, digits and '_'");
            }
        }
        // The map keeps the line of the first use, so the message can send the reader to both
        // places.
        if (auto it = firstLine.find(entry.name); it != firstLine.end()) {
            return fail("sprite '" + entry.name + "' is already listed on line " + std::to_string(it->second));
        }
        if (!IsSafeRelativeSvg(fields[1])) {
            return fail("source '" + std::string(fields[1]) +
                        "' must be a relative path to an .svg file inside the art folder");
        }
        entry.source = std::filesystem::path(fields[1]);
        if (!ParseInt(fields[2], 1, MAX_SIDE, entry.width)) {
            return fail("width '" + std::string(fields[2]) + "' is not a whole number from 1 to " +
                        std::to_string(MAX_SIDE));
        }
        if (!ParseInt(fields[3], 1, MAX_SIDE, entry.height)) {
            return fail("height '" + std::string(fields[3]) + "' is not a whole number from 1 to " +
                        std::to_string(MAX_SIDE));
        }
        if (fields.size() == 8) {
            // Each inset is at most MAX_SIDE, so the sums below cannot overflow an int.
            std::array<int, 4> border{};
            for (int i = 0; i < 4; ++i) {
                if (!ParseInt(fields[4 + i], 0, MAX_SIDE, border[i])) {
                    return fail(std::string(BORDER_NAMES[i]) + " border '" + std::string(fields[4 + i]) +
                                "' is not a whole number of pixels");
                }
            }
            // The stretched middle must keep at least one pixel in each direction.
            if (border[0] + border[2] >= entry.width) {
                // With a width of 64, borders of 31 and 32 leave one column and pass, while 32 and
                // 32 add up to 64 and end up here.
                return fail("left + right border (" + std::to_string(border[0] + border[2]) +
                            ") leaves no middle in a sprite " + std::to_string(entry.width) + " wide");
            }
            if (border[1] + border[3] >= entry.height) {
                return fail("bottom + top border (" + std::to_string(border[1] + border[3]) +
                            ") leaves no middle in a sprite " + std::to_string(entry.height) + " high");
            }
            entry.border = border;
        }
        // This has to come before the push, which moves the name out of `entry`.
        firstLine.emplace(entry.name, lineNumber);
        manifest.m_entries.push_back(std::move(entry));
    }
    if (manifest.m_entries.empty()) {
        error = fileName + ":1: the art list names no sprite";
        return std::nullopt;
    }
    return manifest;
}

std::optional<SpriteManifest> SpriteManifest::Load(const std::filesystem::path& file, std::string& error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the art list";
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    auto manifest = Parse(buffer.str(), file.string(), error);
    if (manifest) {
        manifest->m_baseDir = file.parent_path();
    }
    return manifest;
}

// Names are unique after Parse, so the first match is the only one. The pointer leads into
// m_entries and must not outlive the manifest; an unknown name gives null.
const SpriteEntry* SpriteManifest::Find(std::string_view name) const
{
    for (const SpriteEntry& entry : m_entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace zimbal::atlas
