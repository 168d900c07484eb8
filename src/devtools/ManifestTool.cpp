#include "src/devtools/ManifestTool.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/SafeFile.hpp"
#include "src/devtools/QVMakeMD5.hpp"

namespace fs = std::filesystem;

int RunManifestTool(std::string_view dir, std::ostream& out, std::ostream& err)
{
    const std::string folder(dir);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        err << "zimbal manifest: " << folder << " is not a folder\n";
        return 1;
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Links are left out: a link could make the manifest read files outside the folder.
        const fs::file_status status = it->symlink_status(ec);
        if (ec) break;
        const std::string name = it->path().filename().string();
        // Our own half-written files (the manifest's included) are not the folder's content.
        if (fs::is_regular_file(status) && name != QVMakeMD5::FILE_NAME && !zb::SafeFile::IsTemporaryName(name))
            names.push_back(name);
    }
    if (ec) {
        err << "zimbal manifest: cannot list " << folder << " (" << ec.message() << ")\n";
        return 1;
    }
    std::sort(names.begin(), names.end());
    FileInfoMd5List list;
    std::string error;
    for (const std::string& name : names) {
        std::optional<FileInfoMd5> info = QVMakeMD5::MakeInfo(folder + "/" += name, &error);
        if (!info) {
            err << "zimbal manifest: " << error << "\n";
            return 1;
        }
        list.m_fileList.push_back(std::move(*info));
    }
    const std::string written = QVMakeMD5::MakeJson(folder, list, &error);
    if (written.empty()) {
        err << "zimbal manifest: " << error << "\n";
        return 1;
    }
    out << written << "\n";
    return 0;
}
