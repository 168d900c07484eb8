// atlas: renders the game's SVG art and packs it into the UI sprite atlas.
//   atlas --manifest assets/art/atlas.txt --png OUT/ui/atlas.png --json OUT/ui/atlas.json
//         --work-dir DIR [--rsvg PATH] [--max-size 2048] [--jobs 8]
#include "AtlasBuilder.hpp"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Accepts the text only if all of it is a whole number from 1 to maxValue; "8x", "0" and an
// overflowing number are refused. `out` is written only on success.
bool ParsePositive(std::string_view text, int maxValue, int& out)
{
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size() || value < 1 || value > maxValue) {
        return false;
    }
    out = value;
    return true;
}

// Returns the exit code for a bad command line, 2, so that main can return the call directly. A
// failed build exits with 1 instead.
int Usage(const char* problem)
{
    std::fprintf(stderr, "atlas: %s\n", problem);
    std::fprintf(stderr, "usage: atlas --manifest LIST --png OUT.png --json OUT.json --work-dir DIR "
                         "[--rsvg PROGRAM] [--max-size PIXELS] [--jobs N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    zimbal::atlas::AtlasOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string_view flag = argv[i];
        // Each flag takes a value, so a flag in last place is reported as incomplete before its
        // name is even looked at.
        if (i + 1 >= argc) {
            return Usage(("missing value after " + std::string(flag)).c_str());
        }
        // Steps over the value as well, so the loop continues at the next flag. When a flag is
        // repeated, the last value wins.
        std::string_view value = argv[++i];
        if (flag == "--manifest") {
            options.manifest = value;
        } else if (flag == "--png") {
            options.png = value;
        } else if (flag == "--json") {
            options.json = value;
        } else if (flag == "--work-dir") {
            options.workDir = value;
        } else if (flag == "--rsvg") {
            options.rsvgProgram = value;
        } else if (flag == "--max-size") {
            // The upper limit equals SpriteManifest::MAX_SIDE, the largest side a single sprite
            // may have.
            if (!ParsePositive(value, 4096, options.maxSide)) {
                return Usage("--max-size takes a whole number of pixels from 1 to 4096");
            }
        } else if (flag == "--jobs") {
            if (!ParsePositive(value, 64, options.jobs)) {
                return Usage("--jobs takes a whole number from 1 to 64");
            }
        } else {
            return Usage(("unknown flag " + std::string(flag)).c_str());
        }
    }
    // An empty value, such as --png "", counts as missing too.
    if (options.manifest.empty() || options.png.empty() || options.json.empty() || options.workDir.empty()) {
        return Usage("--manifest, --png, --json and --work-dir are required");
    }
    std::vector<std::string> errors;
    if (!zimbal::atlas::AtlasBuilder::Build(options, errors)) {
        for (const std::string& error : errors) {
            std::fprintf(stderr, "atlas: %s\n", error.c_str());
        }
        return 1;
    }
    return 0;
}
