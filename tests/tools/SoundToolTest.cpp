// The sound synthesiser: sources are read strictly and say on which line they are wrong, a
// rendered sound is a WAV the game's audio reads, rendering is repeatable, and the committed
// sources are exactly the game's seven effects and three clips, each rendering without clipping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include "SoundRenderer.hpp"
#include "SoundSourceParser.hpp"
#include "WavWriter.hpp"
#include "engine/audio/WavInfo.hpp"
#include "ProcessTag.hpp"

using namespace zbtools;
namespace fs = std::filesystem;

namespace {

// Binary mode brings the bytes back untranslated. A file that cannot be opened reads as an empty
// string instead of raising an error; as a sound source that is then refused with "no tone or
// noise line".
std::string ReadText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundTool, RefusesMalformedSourcesNamingTheLine)
{
    using namespace std::string_literals;
    struct Case {
        std::string text;
        int line;
        const char* message;  // the start of it
    };
    const Case cases[] = {
        {"", 0, "no tone or noise line"},
        {"# only a comment\n", 0, "no tone or noise line"},
        {"tone sine freq=440 dur=0.1\nrate 8000\n", 2, "'rate' must come before the first voice"},
        {"rate 8000\ntone sine freq=440 dur=0.1\n", 1, "rate '8000' is not 44100 or 22050"},
        {"gain 0\ntone sine freq=440 dur=0.1\n", 1, "gain '0' is not a number in (0, 1]"},
        {"gain 0.5x\ntone sine freq=440 dur=0.1\n", 1, "gain '0.5x' is not a number"},
        {"gain 0.5\ngain 0.5\ntone sine freq=440 dur=0.1\n", 2, "'gain' given twice"},
        {"tone\n", 1, "'tone' needs a wave"},
        {"tone organ freq=440 dur=0.1\n", 1, "unknown wave 'organ'"},
        {"beep freq=440\n", 1, "unknown directive 'beep'"},
        {"tone sine freq=440 dur=0.1 loud\n", 1, "expected key=value, found 'loud'"},
        {"tone sine freq=440 dur=0.1 pitch=2\n", 1, "unknown key 'pitch' for tone"},
        {"tone sine freq=440 freq=220 dur=0.1\n", 1, "key 'freq' given twice"},
        {"tone sine freq=H4 dur=0.1\n", 1, "freq 'H4' is not"},
        {"tone sine freq=440 dur=0\n", 1, "dur '0' is not seconds"},
        {"tone sine freq=440 dur=0.1 gain=1.5\n", 1, "gain '1.5' is not"},
        {"tone sine dur=0.1\n", 1, "missing freq="},
        {"noise gain=0.2\n", 1, "missing dur="},
        {"noise dur=0.1 seed=-1\n", 1, "seed '-1' is not a whole number"},
        {"noise dur=0.1 lowpass_to=400\n", 1, "lowpass_to= needs lowpass="},
        {"tone sine freq=440 dur=0.01 attack=0.008 release=0.008\n", 1,
         "attack and release together are longer than dur"},
        {"tone sine freq=440 at=149 dur=2\n", 1, "the voice ends after 150 s"},
        {"phrase a\ntone sine freq=440 dur=0.1\n", 1, "phrase 'a' has no 'end'"},
        {"phrase a\nend\n", 2, "phrase 'a' has no voice"},
        {"end\n", 1, "'end' without a 'phrase'"},
        {"phrase a\nphrase b\n", 2, "phrase 'a' is still open"},
        {"phrase a\ntone sine freq=440 dur=0.1\nend\nphrase a\n", 4, "phrase 'a' given twice"},
        {"play a at=1\n", 1, "no phrase 'a' written before this line"},
        {"phrase a\nplay a\n", 2, "no phrase 'a' written before this line"},
        {"phrase a\ntone sine freq=440 dur=0.1\nend\nplay a at=-1\n", 4, "at '-1' is not seconds"},
        {"phrase a\ntone sine freq=440 dur=0.1\nend\nplay a shift=0.5\n", 4, "shift '0.5' is not whole semitones"},
        {"phrase a\ntone sine freq=440 dur=0.1\nend\nplay a gain=2\n", 4, "gain '2' is not in (0, 1]"},
        {"phrase a\ntone sine freq=440 dur=0.1\nend\nplay a speed=2\n", 4, "unknown key 'speed' for play"},
        {"phrase a\ntone sine freq=440 dur=2\nend\nplay a at=149\n", 4, "phrase 'a' played here ends after 150 s"},
        {"rate 22050\nphrase a\ntone sine freq=8000 dur=1\nend\nplay a shift=24\n", 5, "phrase 'a' shifted so far"},
        {"tone sine freq=440 dur=0.1\n\0\n"s, 0, "contains a NUL byte"},
    };
    for (const Case& c : cases) {
        SoundSourceParser parser;
        EXPECT_FALSE(parser.Parse(c.text)) << c.text;
        EXPECT_EQ(parser.error().line, c.line) << c.text;
        EXPECT_EQ(parser.error().message.rfind(c.message, 0), 0u) << c.text << " -> " << parser.error().message;
    }
}

TEST(SoundTool, APhrasePlayedIsItsVoicesWrittenOutShiftedInTimePitchAndGain)
{
    SoundSourceParser parser;
    auto played = parser.Parse("phrase bar\n"
                               "tone sine freq=A4 dur=0.5 gain=0.4\n"
                               "noise at=0.25 dur=0.2 gain=0.2 seed=4\n"
                               "end\n"
                               "phrase two\n"
                               "play bar\n"
                               "play bar at=1 shift=12 gain=0.5\n"
                               "end\n"
                               "play two at=10\n");
    ASSERT_TRUE(played) << parser.error().line << ": " << parser.error().message;
    auto written = parser.Parse("tone sine freq=A4 at=10 dur=0.5 gain=0.4\n"
                                "noise at=10.25 dur=0.2 gain=0.2 seed=4\n"
                                "tone sine freq=A5 at=11 dur=0.5 gain=0.2\n"
                                "noise at=11.25 dur=0.2 gain=0.1 seed=4\n");
    ASSERT_TRUE(written);
    SoundRenderer renderer;
    EXPECT_EQ(*renderer.Render(*played), *renderer.Render(*written));
}

// Follows one source through parser, renderer, WAV encoder and finally the reader of the game's
// own audio code, so the two ends are checked against each other and not only against this tool.
TEST(SoundTool, RendersARepeatableWavTheGameCanRead)
{
    // The two voices overlap: the tone ends at 0.2 s, the noise starts at 0.1 s and ends at 0.1 +
    // 0.15 = 0.25 s. The sound lasts as long as its latest voice, not the sum of the durations.
    const char* text = "rate 22050\n"
                       "gain 0.8\n"
                       "tone square freq=A4 to=C#5 dur=0.2 gain=0.3   # a rising blip\n"
                       "noise at=0.1 dur=0.15 gain=0.2 lowpass=4000 lowpass_to=500 seed=3\n";
    SoundSourceParser parser;
    auto source = parser.Parse(text);
    ASSERT_TRUE(source) << parser.error().line << ": " << parser.error().message;
    EXPECT_EQ(source->voices.size(), 2u);
    // The note name A4 has become a plain frequency by the time the parser returns.
    EXPECT_DOUBLE_EQ(source->voices[0].frequency, 440.0);

    // One renderer does both renderings, so noise state carried over from the first would show as
    // a difference in the second.
    SoundRenderer renderer;
    auto first = renderer.Render(*source);
    auto second = renderer.Render(*source);
    ASSERT_TRUE(first) << renderer.error();
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->size(), SoundRenderer::LengthInSamples(*source));

    std::string why;
    auto info = zb::WavInfo::Read(WavWriter::Encode(*first, source->rate), &why);
    ASSERT_TRUE(info) << why;
    // Format 1 in a WAV header is uncompressed PCM.
    EXPECT_EQ(info->format, 1);
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->bitsPerSample, 16);
    // 0.25 s at 22050 Hz is 5512.5 samples, so the length has to be rounded; the tolerance of
    // 0.001 s is about 22 samples.
    EXPECT_NEAR(info->seconds(), 0.25, 0.001);

    // Voices that add up beyond full scale are refused rather than clipped.
    auto loud = parser.Parse("tone sine freq=440 dur=0.1 gain=1 attack=0.001\ntone sine freq=440 dur=0.1 gain=1\n");
    // Parsing must succeed here: each gain of 1 is within (0, 1], and only the sum of the two
    // voices is too loud, which the renderer finds out when it mixes them.
    ASSERT_TRUE(loud);
    EXPECT_FALSE(renderer.Render(*loud));
    // The prefix stops before the measured peak, which may change with the shape of the waves.
    EXPECT_EQ(renderer.error().rfind("the mix peaks at ", 0), 0u) << renderer.error();
}

TEST(SoundTool, CommittedSourcesAreTheGamesSoundsAndAllRender)
{
    const fs::path root = fs::path(ZIMBAL_SOURCE_DIR) / "assets" / "sounds";
    std::set<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".sound") continue;
        const std::string name = fs::relative(entry.path(), root).replace_extension("").generic_string();
        found.insert(name);
        SoundSourceParser parser;
        auto source = parser.Parse(ReadText(entry.path()));
        ASSERT_TRUE(source) << name << ":" << parser.error().line << ": " << parser.error().message;
        SoundRenderer renderer;
        auto samples = renderer.Render(*source);
        ASSERT_TRUE(samples) << name << ": " << renderer.error();
        EXPECT_FALSE(samples->empty()) << name;
    }
    const std::set<std::string> expected = {"SE/add",     "SE/Ball",    "SE/ruby",    "SE/ball03", "SE/ball09",
                                            "SE/ball10",  "SE/bt",      "sound/eat",  "sound/end", "sound/gacha",
                                            "sound/best", "music/play", "music/title"};
    EXPECT_EQ(found, expected);
}

// Runs the built tool as a separate process, because the exit code, the text on stderr and the
// absent output file belong to the program and not to the classes tested above.
TEST(SoundTool, ToolReportsFileAndLineAndWritesNothingOnError)
{
    const fs::path dir = fs::temp_directory_path() / ("zimbal-sounds-" + ProcessTag());
    fs::create_directories(dir);
    const fs::path source = dir / "bad.sound";
    const fs::path output = dir / "bad.wav";
    const fs::path log = dir / "stderr.txt";
    std::ofstream(source) << "tone sine freq=440 dur=0.1\ntone sine freq=440 dur=oops\n";
    // The paths are quoted so that a space in one does not split it into two arguments, and the
    // shell sends stderr to the log file.
    const std::string command = std::string("\"") + ZIMBAL_SOUNDS_TOOL + "\" \"" + source.string() + "\" \"" +
                                output.string() + "\" 2> \"" + log.string() + "\"";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not the exit code itself. WIFEXITED rules out a tool ended
    // by a signal before WEXITSTATUS is read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_FALSE(fs::exists(output));
    EXPECT_EQ(ReadText(log).rfind(source.string() + ":2: error: dur 'oops' is not seconds", 0), 0u) << ReadText(log);
    // The checks above are not fatal, so the directory is removed even when one of them fails.
    fs::remove_all(dir);
}

}  // namespace
