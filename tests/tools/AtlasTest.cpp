// The sprite atlas maker: the art list is read strictly and says where it is wrong, packing keeps
// every sprite apart and inside the atlas, a real build turns two small SVGs into a picture and
// an index, and the committed art list holds every sprite the game asks for by name.
#include <gtest/gtest.h>

#include "AtlasBuilder.hpp"
#include "AtlasPacker.hpp"
#include "RgbaImage.hpp"
#include "SpriteManifest.hpp"
#include "SvgRenderer.hpp"
#include "ProcessTag.hpp"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace zimbal::atlas;
namespace fs = std::filesystem;

namespace {

// Tests the atlas maker step by step and then as a whole: reading the art list, checking the SVG
// sources, packing rectangles, building the picture with its index, and running the command line
// tool. The helpers write small art files into a temporary folder and look up the index by plain
// text search, which relies on its compact, flat layout. Faulty input is checked by a piece of the
// message, so the wording and the reported place are part of what is tested. The full build needs
// rsvg-convert and is skipped without it, while the tool and committed art tests are compiled only
// when their macros are defined.
std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // For a file that could not be opened nothing is inserted and the result is an empty string,
    // so a missing file shows up as a failed comparison in the caller.
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& file, const std::string& text)
{
    // The stream does not create folders, so they are made first; this lets tests name nested
    // files such as art/ui/frame.svg directly.
    fs::create_directories(file.parent_path());
    // The unnamed stream is closed at the end of this statement, so the content is written out
    // before the caller goes on to read it.
    std::ofstream(file, std::ios::binary) << text;
}

// A fresh folder per test under the system's temporary folder.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : m_path(fs::temp_directory_path() / ("zimbal_atlas_" + name + "_" + ProcessTag()))
    {
        // Clears what a run that ended early may have left under the same name, since old output
        // would upset the checks that nothing was written.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
};

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    // An unset PATH is read as an empty list, because building a string from a null pointer is not
    // allowed; the answer is then false.
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Asks the system whether this process may execute the file, so a file of that name
        // without execute permission does not count.
        if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

// The JSON object of one sprite in the atlas index, "" when it is not there.
std::string SpriteJson(const std::string& json, const std::string& sprite)
{
    // The quotes and the `:{` make the match exact: looking for red finds `"red":{` but not a
    // longer name that merely starts with red.
    size_t at = json.find("\"" + sprite + "\":{");
    if (at == std::string::npos) {
        return {};
    }
    // The object ends at the first closing brace, so this works as long as a sprite's object holds
    // no nested object. The border is an array in square brackets and does no harm.
    return json.substr(at, json.find('}', at) - at + 1);
}

// The whole number after `"key":` in a sprite's object, -1 when it is missing.
int JsonField(const std::string& json, const std::string& sprite, const std::string& key)
{
    std::string object = SpriteJson(json, sprite);
    size_t field = object.find("\"" + key + "\":");
    if (field == std::string::npos) {
        return -1;
    }
    int value = -1;
    // The 3 covers the two quotes and the colon: in `"w":20` the key is one character long, so
    // reading starts 4 characters in, at the 2, and stops at the first non-digit. If no number
    // follows, the value stays -1.
    std::from_chars(object.data() + field + key.size() + 3, object.data() + object.size(), value);
    return value;
}

}  // namespace

TEST(AtlasManifest, ReadsNamesSizesBordersAndSkipsComments)
{
    std::string error;
    auto manifest = SpriteManifest::Parse("# art\n"
                                          "box5   blocks/box5.svg  98 98   # a block\n"
                                          "\n"
                                          "panel  ui/panel.svg     96 96  32 38 32 30\n",
                                          "atlas.txt", error);
    ASSERT_TRUE(manifest) << error;
    ASSERT_EQ(manifest->Entries().size(), 2u);
    const SpriteEntry* panel = manifest->Find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->source, fs::path("ui/panel.svg"));
    EXPECT_EQ(panel->width, 96);
    EXPECT_EQ(panel->line, 4);
    ASSERT_TRUE(panel->border);
    // The four numbers keep the order of the list. The first and third are the left and right
    // borders, the second and fourth the vertical pair, as the fault cases below show.
    EXPECT_EQ(*panel->border, (std::array<int, 4>{32, 38, 32, 30}));
    // Leaving out the border columns gives an empty optional, which is different from a border of
    // four zeros.
    EXPECT_FALSE(manifest->Find("box5")->border);
    EXPECT_EQ(manifest->Find("missing"), nullptr);
}

TEST(AtlasManifest, FaultsNameTheLineAndWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text holds a single fault, so the message cannot come from another one. The border
    // cases sit exactly on the limit: 4 + 4 in a sprite 8 wide leaves a middle of 0 pixels, which
    // is already refused.
    const Case cases[] = {
        {"a a.svg 8\n", "atlas.txt:1: expected 'name source.svg width height"},
        {"a a.svg 8 8 1 1 1\n", "atlas.txt:1: expected"},
        {"a-b a.svg 8 8\n", "atlas.txt:1: sprite name 'a-b' may hold only letters, digits and '_'"},
        {"a a.svg 8 8\n# again\nb b.svg 8 8\na c.svg 8 8\n", "atlas.txt:4: sprite 'a' is already listed on line 1"},
        {"a a.png 8 8\n", "atlas.txt:1: source 'a.png' must be a relative path to an .svg file"},
        {"a /etc/a.svg 8 8\n", "atlas.txt:1: source '/etc/a.svg' must be a relative path"},
        {"a ../a.svg 8 8\n", "atlas.txt:1: source '../a.svg' must be a relative path"},
        {"a a.svg 0 8\n", "atlas.txt:1: width '0' is not a whole number from 1 to 4096"},
        {"a a.svg 8px 8\n", "atlas.txt:1: width '8px' is not a whole number"},
        {"a a.svg 8 99999\n", "atlas.txt:1: height '99999' is not a whole number"},
        {"a a.svg 8 8 -1 0 0 0\n", "atlas.txt:1: left border '-1' is not a whole number of pixels"},
        {"a a.svg 8 8 4 0 4 0\n", "atlas.txt:1: left + right border (8) leaves no middle in a sprite 8 wide"},
        {"a a.svg 8 8 0 5 0 3\n", "atlas.txt:1: bottom + top border (8) leaves no middle in a sprite 8 high"},
        {"# only comments\n\n", "atlas.txt:1: the art list names no sprite"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto manifest = SpriteManifest::Parse(c.text, "atlas.txt", error);
        EXPECT_FALSE(manifest) << c.text;
        // A piece of the message is enough, which lets some cases give just its beginning. The
        // place is included, so a right complaint about the wrong line still fails.
        EXPECT_NE(error.find(c.expected), std::string::npos) << "for:\n" << c.text << "got: " << error;
    }
}

TEST(AtlasManifest, MissingListOrSourceIsReportedAndNothingIsWritten)
{
    TempDir dir("missing");
    AtlasOptions options;
    options.manifest = dir.Path() / "atlas.txt";
    options.png = dir.Path() / "out" / "atlas.png";
    options.json = dir.Path() / "out" / "atlas.json";
    options.workDir = dir.Path() / "work";

    std::vector<std::string> errors;
    // The folder is still empty, so the run has to stop at the list itself, with one error and not
    // a string of follow-ups.
    EXPECT_FALSE(AtlasBuilder::Build(options, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot open the art list"), std::string::npos) << errors[0];

    WriteText(options.manifest, "here  here.svg 8 8\ngone  gone.svg 8 8\n");
    WriteText(dir.Path() / "here.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"/>");
    errors.clear();
    EXPECT_FALSE(AtlasBuilder::Build(options, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("atlas.txt:2: source 'gone.svg' of sprite 'gone' does not exist"), std::string::npos)
        << errors[0];
    // Checked after both failed runs, so neither of them may have left a picture or an index
    // behind.
    EXPECT_FALSE(fs::exists(options.png));
    EXPECT_FALSE(fs::exists(options.json));
}

TEST(AtlasManifest, DamagedSourcesAreFoundBeforeRendering)
{
    TempDir dir("damaged");
    struct Case {
        const char* svg;
        const char* expected;
    };
    // Positions are line and column. In the first case the rect tag is still open when the third
    // line begins, so reading breaks at 3:1. In the other two the fault belongs to the root
    // element, whose name starts at column 2, after the bracket.
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\">\n  <rect width=\"8\"\n</svg>",
         "bad.svg:3:1: not well-formed XML"},
        {"<html viewBox=\"0 0 8 8\"/>", "bad.svg:1:2: the root element is <html>, not <svg>"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>", "bad.svg:1:2: <svg> needs a viewBox"},
    };
    for (const Case& c : cases) {
        WriteText(dir.Path() / "bad.svg", c.svg);
        std::string error;
        EXPECT_FALSE(SvgRenderer::Validate(dir.Path() / "bad.svg", error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << "for:\n" << c.svg << "\ngot: " << error;
    }
}

TEST(AtlasPacker, SpritesNeverOverlapAndStayInsideWithPadding)
{
    // A mix like the game's: many small icons, some wide and tall pieces, a few large pictures.
    std::vector<PackSize> sizes;
    // A fixed seed gives the same sizes on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    uint32_t seed = 12345;
    auto next = [&seed](int low, int high) {
        seed = seed * 1664525u + 1013904223u;
        // The lowest 8 bits are dropped because they repeat after short cycles in a generator of
        // this kind. For 4 to 130 the remainder is 0 to 126, so both ends can occur.
        return low + static_cast<int>((seed >> 8) % static_cast<uint32_t>(high - low + 1));
    };
    sizes.reserve(151);
    for (int i = 0; i < 150; ++i) {
        // Values in braces are evaluated from left to right, so the width is drawn before the
        // height and the sequence is the same with each compiler.
        sizes.push_back({next(4, 130), next(4, 130)});
    }
    // These three reach beyond the random range: a large picture, a wide strip and a piece a
    // single pixel wide.
    sizes.push_back({216, 384});
    sizes.push_back({600, 200});
    sizes.push_back({1, 300});
    const int padding = AtlasPacker::DEFAULT_PADDING;

    auto packed = AtlasPacker::Pack(sizes, 2048, padding);
    ASSERT_TRUE(packed);
    EXPECT_LE(packed->width, 2048);
    EXPECT_LE(packed->height, 2048);
    // A power of two has one bit set, so taking one less clears it: 1024 & 1023 is 0, while 1536 &
    // 1535 is 1024.
    EXPECT_EQ(packed->width & (packed->width - 1), 0) << "width is a power of two";
    EXPECT_EQ(packed->height & (packed->height - 1), 0) << "height is a power of two";
    ASSERT_EQ(packed->rects.size(), sizes.size());
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Rectangles come back in the order of the sizes given, whatever order they were placed
        // in, so the same index fits both lists.
        const PackRect& r = packed->rects[i];
        EXPECT_EQ(r.width, sizes[i].width);
        EXPECT_EQ(r.height, sizes[i].height);
        // The padding applies to the atlas edges as well as between sprites, so nothing may start
        // at 0 or end on the last pixel.
        EXPECT_GE(r.x, padding);
        EXPECT_GE(r.y, padding);
        EXPECT_LE(r.x + r.width + padding, packed->width);
        EXPECT_LE(r.y + r.height + padding, packed->height);
    }
    int touching = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        // Starting at i + 1 compares each pair once and no sprite with itself; 153 sprites make
        // 11628 pairs.
        for (size_t j = i + 1; j < sizes.size(); ++j) {
            const PackRect& a = packed->rects[i];
            const PackRect& b = packed->rects[j];
            // Two sprites are apart when a gap of at least the padding lies between them on one
            // axis. With a padding of 2, a sprite at x 2 and 10 wide ends at 12, so a neighbour to
            // its right must start at 14 or later.
            bool apart = a.x + a.width + padding <= b.x || b.x + b.width + padding <= a.x ||
                         a.y + a.height + padding <= b.y || b.y + b.height + padding <= a.y;
            // Counted instead of checked pair by pair, so a broken packer gives one number and not
            // thousands of messages.
            touching += apart ? 0 : 1;
        }
    }
    EXPECT_EQ(touching, 0) << "pairs of sprites closer than the padding";
}

TEST(AtlasPacker, SmallestAtlasThatFitsAndNothingWhenItCannot)
{
    struct Case {
        std::vector<PackSize> sizes;
        int maxSide;
        bool fits;
        int width;
        int height;
    };
    // The sizes follow from a padding of 2. Two sprites of 60 side by side take 2 + 60 + 2 + 60 +
    // 2 = 126 by 64 pixels, hence 128 by 64. Two of 100 would need 206 along one side, more than
    // 128. An empty list fits and gives the same 16 by 16 as one small sprite.
    const Case cases[] = {
        {{{10, 10}}, 2048, true, 16, 16},
        {{{60, 60}, {60, 60}}, 2048, true, 128, 64},
        {{{124, 124}}, 128, true, 128, 128},  // exactly the atlas less its edge padding
        {{{125, 124}}, 128, false, 0, 0},     // one pixel too wide for the padding
        {{{100, 100}, {100, 100}}, 128, false, 0, 0},
        {{{0, 10}}, 2048, false, 0, 0},  // a sprite without pixels is refused
        {{}, 64, true, 16, 16},
    };
    for (const Case& c : cases) {
        // The padding is left to the packer's default, which the expected sizes depend on.
        auto packed = AtlasPacker::Pack(c.sizes, c.maxSide);
        // Stops the test on a mismatch, because the fields of the case mean nothing when the
        // answer itself is wrong.
        ASSERT_EQ(packed.has_value(), c.fits) << c.sizes.size() << " sprites in " << c.maxSide;
        if (packed) {
            EXPECT_EQ(packed->width, c.width);
            EXPECT_EQ(packed->height, c.height);
        }
    }
}

TEST(AtlasBuild, TwoSvgsBecomeAPictureAndAnIndexAndAFailedRunKeepsThem)
{
    if (!OnPath("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    TempDir dir("build");
    WriteText(dir.Path() / "art" / "red.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">"
                                              "<rect width=\"10\" height=\"10\" fill=\"#FF0000\"/></svg>");
    WriteText(dir.Path() / "art" / "ui" / "frame.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 12\">"
              "<rect width=\"24\" height=\"12\" fill=\"#0000FF\"/></svg>");
    // Both sprites are asked for at twice the size of their viewBox, 10 to 20 and 24 by 12 to 48
    // by 24, so the build has to scale them and not copy the drawn size.
    WriteText(dir.Path() / "art" / "atlas.txt", "red    red.svg       20 20\n"
                                                "frame  ui/frame.svg  48 24   8 4 8 4\n");
    AtlasOptions options;
    options.manifest = dir.Path() / "art" / "atlas.txt";
    // The folder out/ui does not exist yet, so the build has to create it.
    options.png = dir.Path() / "out" / "ui" / "atlas.png";
    options.json = dir.Path() / "out" / "ui" / "atlas.json";
    options.workDir = dir.Path() / "work";

    std::vector<std::string> errors;
    ASSERT_TRUE(AtlasBuilder::Build(options, errors)) << (errors.empty() ? "" : errors[0]);
    std::string json = ReadText(options.json);
    std::string error;
    auto atlas = RgbaImage::LoadPng(options.png, error);
    ASSERT_TRUE(atlas) << error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check. The index must begin with the size the written picture really has.
    EXPECT_EQ(json.rfind(
                  "{\"width\":" + std::to_string(atlas->Width()) + ",\"height\":" + std::to_string(atlas->Height()), 0),
              0u)
        << json;
    EXPECT_EQ(JsonField(json, "red", "w"), 20);
    EXPECT_EQ(JsonField(json, "red", "h"), 20);
    EXPECT_EQ(JsonField(json, "frame", "w"), 48);
    EXPECT_EQ(JsonField(json, "frame", "h"), 24);
    EXPECT_NE(SpriteJson(json, "frame").find("\"border\":[8,4,8,4]"), std::string::npos) << json;
    // A sprite listed without a border gets no border key at all, not one filled with zeros.
    EXPECT_EQ(SpriteJson(json, "red").find("border"), std::string::npos) << json;

    // Each sprite's own colour is where the index says it is, corners included.
    struct Probe {
        const char* sprite;
        uint8_t r, g, b;
    };
    for (const Probe& p : {Probe{"red", 255, 0, 0}, Probe{"frame", 0, 0, 255}}) {
        int x = JsonField(json, p.sprite, "x");
        int y = JsonField(json, p.sprite, "y");
        int w = JsonField(json, p.sprite, "w");
        int h = JsonField(json, p.sprite, "h");
        // A missing field reads as -1. Stopping here keeps that value from being used as a pixel
        // position.
        ASSERT_GE(x, 0);
        ASSERT_GE(y, 0);
        ASSERT_LE(x + w, atlas->Width());
        ASSERT_LE(y + h, atlas->Height());
        // Two opposite corners and the middle are probed. The last column is x + w - 1, so a
        // sprite 20 wide at x 2 ends at 21, and a place or size off by one lands on a pixel
        // outside it.
        for (auto [px, py] : {std::pair{x, y}, std::pair{x + w - 1, y + h - 1}, std::pair{x + w / 2, y + h / 2}}) {
            const uint8_t* pixel = atlas->Pixel(px, py);
            EXPECT_EQ(pixel[0], p.r) << p.sprite << " at " << px << "," << py;
            EXPECT_EQ(pixel[1], p.g) << p.sprite;
            EXPECT_EQ(pixel[2], p.b) << p.sprite;
            // Full opacity at the corners shows that the shape fills its rectangle to the edge,
            // without a blended border.
            EXPECT_EQ(pixel[3], 255) << p.sprite;
        }
    }

    // A source broken afterwards fails the next run with its place named; the last good
    // atlas stays for the game to use.
    WriteText(dir.Path() / "art" / "red.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\">\n<rect");
    errors.clear();
    EXPECT_FALSE(AtlasBuilder::Build(options, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("red.svg:2:"), std::string::npos) << errors[0];
    // The message gives both places: where the drawing is broken and which line of the art list
    // asked for it.
    EXPECT_NE(errors[0].find("atlas.txt:1"), std::string::npos) << errors[0];
    // The index is compared byte for byte with the first run's, so even an equivalent rewrite with
    // another layout would fail.
    EXPECT_EQ(ReadText(options.json), json);
    EXPECT_TRUE(RgbaImage::LoadPng(options.png, error)) << error;
}

#ifdef ZIMBAL_ATLAS_TOOL
TEST(AtlasBuild, ToolExitsWithAMessageOnBadFlagsAndABadList)
{
    TempDir dir("tool");
    WriteText(dir.Path() / "atlas.txt", "a a.svg 8\n");
    struct Case {
        std::string args;
        int exitCode;
        const char* expected;
    };
    const std::string out = (dir.Path() / "out").string();
    // Exit code 2 stands for a wrong command line and 1 for a build that failed. The fourth case
    // has a list but lacks the other flags, so it stops before the faulty list is read; only the
    // last one reaches it.
    const Case cases[] = {
        {"--manifest", 2, "missing value after --manifest"},
        {"--max-size 0 --manifest x", 2, "--max-size takes a whole number"},
        {"--colour red", 2, "unknown flag --colour"},
        {"--manifest " + (dir.Path() / "atlas.txt").string(), 2, "are required"},
        {"--manifest " + (dir.Path() / "atlas.txt").string() + " --png " + out + ".png --json " + out +
             ".json --work-dir " + out,
         1, "atlas.txt:1: expected"},
    };
    for (const Case& c : cases) {
        const fs::path log = dir.Path() / "stderr.txt";
        // The redirection empties the file before each command, so an earlier case's message
        // cannot satisfy a later one.
        std::string command = std::string(ZIMBAL_ATLAS_TOOL) + " " + c.args + " 2> " + log.string();
        int status = std::system(command.c_str());
        // The value from system is a wait status and not the exit code. The code may be taken from
        // it only after a normal exit, so a crash of the tool stops here.
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << command;
        EXPECT_NE(ReadText(log).find(c.expected), std::string::npos) << command << "\ngot: " << ReadText(log);
    }
}
#endif

#ifdef ZIMBAL_SOURCE_DIR
// The names the game's code asks the atlas for, and the picture names of both item tables.
TEST(AtlasArt, CommittedListHoldsEverySpriteTheGameNames)
{
    const fs::path root = ZIMBAL_SOURCE_DIR;
    std::string error;
    auto manifest = SpriteManifest::Load(root / "assets" / "art" / "atlas.txt", error);
    ASSERT_TRUE(manifest) << error;
    for (const SpriteEntry& entry : manifest->Entries()) {
        // The sources are validated but not rendered, so this works on a machine without
        // rsvg-convert.
        EXPECT_TRUE(SvgRenderer::Validate(manifest->BaseDir() / entry.source, error)) << entry.name << ": " << error;
    }

    std::set<std::string> wanted = {
        "box",        "box2",       "box3",       "box4",           "box5",        "box11",          "play2_icon",
        "play3_icon", "play4_icon", "sound_icon", "sound_off_icon", "sound_icon1", "sound_off_icon1"};
    for (const char* table : {"ball.tsv", "bg.tsv"}) {
        std::ifstream in(root / "assets" / "tables" / table);
        ASSERT_TRUE(in) << table;
        std::string line;
        int rows = 0;
        while (std::getline(in, line)) {
            // Skips blank lines, comments and the heading row, which is known by its first column
            // being index.
            if (line.empty() || line[0] == '#' || line.rfind("index\t", 0) == 0) {
                continue;
            }
            // The picture name is the last column. For a row without a tab the failed search plus
            // one wraps to 0, so the whole row is taken as the name. Names used in several rows
            // are kept once.
            wanted.insert(line.substr(line.rfind('\t') + 1));
            ++rows;
        }
        // Guards against an empty result: a table whose rows were all skipped would add no names
        // and let the check below pass unnoticed.
        EXPECT_GT(rows, 20) << table;
    }
    for (const std::string& name : wanted) {
        // A missing name does not stop the loop, so one run lists all the sprites that still have
        // to be drawn.
        EXPECT_NE(manifest->Find(name), nullptr) << "the art list has no sprite '" << name << "'";
    }
}
#endif
