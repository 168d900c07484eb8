#pragma once

#include "AtlasPacker.hpp"
#include "SpriteManifest.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace zimbal::atlas {

struct AtlasOptions {
    std::filesystem::path manifest;  // the art list
    std::filesystem::path png;       // atlas picture to write
    std::filesystem::path json;      // sprite rectangles to write
    std::filesystem::path workDir;   // rendered single sprites are kept here
    std::string rsvgProgram = "rsvg-convert";
    int maxSide = 2048;
    int jobs = 8;
};

// Renders every listed source, packs them and writes the atlas picture and its JSON index:
//   {"width":W,"height":H,"sprites":{"name":{"x":X,"y":Y,"w":W,"h":H,"border":[L,B,R,T]}}}
// with y counted from the top of the picture and "border" only for nine-slice sprites.
// Outputs are replaced only when everything succeeded, so a failed run keeps the last atlas.
class AtlasBuilder {
public:
    static bool Build(const AtlasOptions& options, std::vector<std::string>& errors);

    static std::string ToJson(const SpriteManifest& manifest, const PackResult& packed);
};

}  // namespace zimbal::atlas
