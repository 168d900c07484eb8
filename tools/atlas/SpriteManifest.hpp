#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zimbal::atlas {

// One picture of the atlas as the art list describes it. Sizes are the pixel size the
// source is rendered at; the UI draws 1 virtual unit as 1 atlas pixel at 720 x 1280.
struct SpriteEntry {
    std::string name;
    std::filesystem::path source;  // relative to the list's folder
    int width = 0;
    int height = 0;
    std::optional<std::array<int, 4>> border;  // nine-slice insets: left, bottom, right, top
    int line = 0;                              // line of the list it came from, for messages
};

// The committed art list: one sprite per line,
//   name  source.svg  width height  [left bottom right top]
// with '#' starting a comment. Parsing is strict; the first fault is reported as
// "<file>:<line>: <what is wrong>".
class SpriteManifest {
public:
    // Largest side a single sprite may have (the atlas itself is at most this big).
    static constexpr int MAX_SIDE = 4096;

    static std::optional<SpriteManifest> Parse(std::string_view text, const std::string& fileName, std::string& error);
    static std::optional<SpriteManifest> Load(const std::filesystem::path& file, std::string& error);

    const std::vector<SpriteEntry>& Entries() const { return m_entries; }
    const SpriteEntry* Find(std::string_view name) const;
    // The folder the sources are relative to (the list's own folder when loaded from a file).
    const std::filesystem::path& BaseDir() const { return m_baseDir; }

private:
    std::vector<SpriteEntry> m_entries;
    std::filesystem::path m_baseDir;
};

}  // namespace zimbal::atlas
