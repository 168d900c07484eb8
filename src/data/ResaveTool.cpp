/*
 * Runs read, parse, serialise and replace in that order and returns 1 at the first failure, so the
 * output path is not touched until the input has parsed in full.
 */
#include "src/data/ResaveTool.hpp"

#include <string>

#include "engine/platform/SafeFile.hpp"
#include "src/data/SaveXml.hpp"

int RunResaveTool(std::string_view in, std::string_view out, std::ostream& err)
{
    const std::string inPath(in), outPath(out);
    std::string error;
    std::optional<std::string> bytes = zb::SafeFile::ReadAll(inPath, SaveXml::MAX_FILE_BYTES, error, nullptr,
                                                             /*followLinks=*/true);
    if (!bytes) {
        err << "zimbal resave: " << error << "\n";
        return 1;
    }
    // Going through the records means the input's own layout is not carried over.
    SaveRecords::Data data;
    if (!SaveXml::Read(*bytes, data, error)) {
        err << "zimbal resave: " << inPath << ": " << error << "\n";
        return 1;
    }
    if (!zb::SafeFile::Replace(outPath, SaveXml::Write(data), error)) {
        err << "zimbal resave: " << error << "\n";
        return 1;
    }
    return 0;
}
