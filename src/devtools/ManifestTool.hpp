#pragma once
// `zimbal manifest DIR`: writes DIR/admin.json listing every regular file directly in DIR (not in
// its subfolders, not links, not the manifest itself), sorted by name, with its size and MD5
// digest, and prints the path written.
#include <iostream>
#include <ostream>
#include <string_view>

// 0 when the manifest was written (its path on out); 1 with one line on err naming the problem
// when DIR is not a folder, a file cannot be read or the manifest cannot be written (an older
// manifest is then left as it was).
int RunManifestTool(std::string_view dir, std::ostream& out = std::cout, std::ostream& err = std::cerr);
