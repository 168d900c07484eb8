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
    SaveRecords::Data data;
    if (!SaveXml::Read(*bytes, data, error)) {
        err << "zimbal resave: " << inPath << ": " << error << "\n";
        return 1;
    }
    // Only a file is replaced: a device, a pipe, a folder or a link at OUT is not ours to put a
    // save in place of (as root, renaming over /dev/full would replace the device node).
    if (zb::SafeFile::Present(outPath) && !zb::SafeFile::Exists(outPath)) {
        err << "zimbal resave: " << outPath << " is there and is not a regular file; nothing is written\n";
        return 1;
    }
    if (!zb::SafeFile::Replace(outPath, SaveXml::Write(data), error)) {
        err << "zimbal resave: " << error << "\n";
        return 1;
    }
    return 0;
}
