// zimbal_sounds SOURCE.sound OUTPUT.wav
// Renders one sound source (format in SoundSource.hpp) into a 16-bit mono WAV. Errors are printed
// as "SOURCE:LINE: error: ..." and exit with status 1; nothing is written then.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "SoundRenderer.hpp"
#include "SoundSourceParser.hpp"
#include "WavWriter.hpp"

namespace {

// Returns the exit status, so main can report and leave in one statement.
int Fail(const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "%s: error: %s\n", where.c_str(), message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace zbtools;
    namespace fs = std::filesystem;
    // Wrong usage exits with 2, apart from the 1 used for failures.
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE.sound OUTPUT.wav\n", argc > 0 ? argv[0] : "zimbal_sounds");
        return 2;
    }
    const std::string sourcePath = argv[1];
    const fs::path outputPath = argv[2];

    std::error_code ec;
    auto size = fs::file_size(sourcePath, ec);
    if (ec) return Fail(sourcePath, "cannot read: " + ec.message());
    // Tested before reading, so an oversized file is not loaded; exactly 65536 bytes still pass.
    if (size > SoundSourceParser::MAX_SOURCE_BYTES)
        return Fail(sourcePath, "larger than " + std::to_string(SoundSourceParser::MAX_SOURCE_BYTES) + " bytes");
    std::ifstream in(sourcePath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A failed open sets failbit without eofbit and is caught here. An empty file opens normally
    // and goes on to the parser.
    if (!in && !in.eof()) return Fail(sourcePath, "cannot read");

    SoundSourceParser parser;
    auto source = parser.Parse(text);
    if (!source) {
        const ParseError& e = parser.error();
        return Fail(e.line > 0 ? sourcePath + ":" + std::to_string(e.line) : sourcePath, e.message);
    }
    SoundRenderer renderer;
    auto samples = renderer.Render(*source);
    if (!samples) return Fail(sourcePath, renderer.error());

    std::string error;
    // The output path is first touched here, after parsing and rendering have succeeded, so a
    // rejected source leaves an existing WAV as it was.
    if (!WavWriter::WriteFile(outputPath, WavWriter::Encode(*samples, source->rate), error))
        return Fail(outputPath.string(), error);
    return 0;
}
