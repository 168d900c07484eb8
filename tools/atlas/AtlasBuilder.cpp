/*
 * Turns an art list of vector sprites into one atlas picture and a JSON index of where each sprite
 * lies. Build loads the list, checks each source, renders the sprites to PNG files in the work
 * folder, reads them back, packs and draws them, and then writes both outputs. The render jobs,
 * images, sizes and packed rectangles all follow the order of the manifest's entries, and ToJson
 * pairs names with rectangles by that index alone, so no step may drop or reorder an entry.
 * Failures are added to the caller's error list and end the run.
 */
#include "AtlasBuilder.hpp"

#include "RgbaImage.hpp"
#include "SvgRenderer.hpp"

#include <fstream>
#include <system_error>

namespace zimbal::atlas {

namespace {

// Transparent pixels this far from a sprite's visible pixels get its edge colour.
constexpr int BLEED_PASSES = 4;

bool WriteTextFile(const std::filesystem::path& file, const std::string& text, std::string& error)
{
    // Binary mode keeps "\n" as one byte on every platform. If the file can't be opened, the write
    // and the close do nothing useful but leave the stream failed, so the single check below
    // covers that too.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the check because the text may still be in the buffer; a full disk can show up
    // only when it is flushed.
    out.close();
    if (!out) {
        error = file.string() + ": cannot write";
        return false;
    }
    return true;
}

bool ReplaceFile(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) {
        error = to.string() + ": cannot replace (" + ec.message() + ")";
        return false;
    }
    return true;
}

}  // namespace

std::string AtlasBuilder::ToJson(const SpriteManifest& manifest, const PackResult& packed)
{
    // Names are restricted to [A-Za-z0-9_] by the art list, so they need no escaping.
    std::string text = "{\"width\":" + std::to_string(packed.width) + ",\"height\":" + std::to_string(packed.height) +
                       ",\"sprites\":{";
    const auto& entries = manifest.Entries();
    // Stops at the shorter of the two lists, so neither is read past its end. A sprite "a" of
    // 10x20 placed at 2,2 becomes "a":{"x":2,"y":2,"w":10,"h":20}.
    for (size_t i = 0; i < entries.size() && i < packed.rects.size(); ++i) {
        const PackRect& rect = packed.rects[i];
        // The separator goes before each entry, not after it, because JSON allows no comma after
        // the last one.
        text += i == 0 ? "\n" : ",\n";
        text += "\"" + entries[i].name + "\":{\"x\":" + std::to_string(rect.x) + ",\"y\":" + std::to_string(rect.y) +
                ",\"w\":" + std::to_string(rect.width) + ",\"h\":" + std::to_string(rect.height);
        if (entries[i].border) {
            const auto& b = *entries[i].border;
            text += ",\"border\":[" + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) +
                    "," + std::to_string(b[3]) + "]";
        }
        text += "}";
    }
    text += "\n}}\n";
    return text;
}

bool AtlasBuilder::Build(const AtlasOptions& options, std::vector<std::string>& errors)
{
    std::string error;
    auto manifest = SpriteManifest::Load(options.manifest, error);
    if (!manifest) {
        errors.push_back(error);
        return false;
    }

    std::error_code ec;
    std::filesystem::create_directories(options.workDir, ec);
    if (ec) {
        errors.push_back(options.workDir.string() + ": cannot create the work folder (" + ec.message() + ")");
        return false;
    }

    std::vector<RenderJob> jobs;
    // Cleared for a missing source and for an oversized sprite alike. The loop carries on after
    // either, so one run reports all the bad entries before any rendering starts.
    bool sourcesFound = true;
    for (const SpriteEntry& entry : manifest->Entries()) {
        std::string where = options.manifest.string() + ":" + std::to_string(entry.line);
        // A relative source is taken from the manifest's base folder; with the path operator an
        // absolute one replaces that folder.
        std::filesystem::path svg = manifest->BaseDir() / entry.source;
        if (!std::filesystem::is_regular_file(svg)) {
            errors.push_back(where + ": source '" + entry.source.string() + "' of sprite '" + entry.name +
                             "' does not exist");
            sourcesFound = false;
            continue;
        }
        // Padding is not counted here. With a limit of 2048 and padding 2, a sprite 2048 wide
        // passes this check but is turned down by the packer, where the widest that fits is 2044.
        if (entry.width > options.maxSide || entry.height > options.maxSide) {
            errors.push_back(where + ": sprite '" + entry.name + "' is larger than the atlas may be (" +
                             std::to_string(options.maxSide) + " pixels)");
            sourcesFound = false;
            continue;
        }
        jobs.push_back({svg, options.workDir / (entry.name + ".png"), entry.width, entry.height, where});
    }
    if (!sourcesFound) {
        return false;
    }

    SvgRenderer renderer(options.rsvgProgram, options.jobs);
    if (!renderer.RenderAll(jobs, errors)) {
        return false;
    }

    std::vector<RgbaImage> images;
    std::vector<PackSize> sizes;
    for (size_t i = 0; i < jobs.size(); ++i) {
        auto image = RgbaImage::LoadPng(jobs[i].png, error);
        if (!image) {
            errors.push_back(error);
            return false;
        }
        // The rectangles in the JSON come from the rendered sizes, so this check is what keeps
        // them equal to the sizes in the art list.
        if (image->Width() != jobs[i].width || image->Height() != jobs[i].height) {
            errors.push_back(jobs[i].svg.string() + ": rendered at " + std::to_string(image->Width()) + "x" +
                             std::to_string(image->Height()) + " instead of the listed " +
                             std::to_string(jobs[i].width) + "x" + std::to_string(jobs[i].height));
            return false;
        }
        // The size must be taken before the image is moved into the list on the next line.
        sizes.push_back({image->Width(), image->Height()});
        images.push_back(std::move(*image));
    }

    auto packed = AtlasPacker::Pack(sizes, options.maxSide);
    if (!packed) {
        errors.push_back(options.manifest.string() + ": the " + std::to_string(sizes.size()) +
                         " sprites do not fit in an atlas of " + std::to_string(options.maxSide) + "x" +
                         std::to_string(options.maxSide) + " pixels");
        return false;
    }

    RgbaImage atlas(packed->width, packed->height);
    for (size_t i = 0; i < images.size(); ++i) {
        const PackRect& rect = packed->rects[i];
        atlas.Blit(images[i], rect.x, rect.y);
        // Half the padding each way, so neighbours never overwrite each other's extrusion.
        atlas.ExtrudeEdges(rect.x, rect.y, rect.width, rect.height, AtlasPacker::DEFAULT_PADDING / 2);
    }
    // Must come after all sprites are drawn and extruded: it spreads colour from whatever is
    // visible by then, and a later Blit would overwrite the result.
    atlas.BleedColourIntoTransparent(BLEED_PASSES);

    for (const auto& path : {options.png, options.json}) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            errors.push_back(path.parent_path().string() + ": cannot create the output folder (" + ec.message() + ")");
            return false;
        }
    }
    std::filesystem::path pngTemp = options.png;
    // += extends the file name itself, "atlas.png" to "atlas.png.part", where / would make a path
    // below it. The temporary file stays in the target's folder, so the rename needs no move
    // between file systems.
    pngTemp += ".part";
    std::filesystem::path jsonTemp = options.json;
    jsonTemp += ".part";
    // The order matters: both temporary files are completely written before the first rename, and
    // || stops at the first failure, so error holds the message of the step that failed.
    if (!atlas.SavePng(pngTemp, error) || !WriteTextFile(jsonTemp, ToJson(*manifest, *packed), error) ||
        !ReplaceFile(pngTemp, options.png, error) || !ReplaceFile(jsonTemp, options.json, error)) {
        errors.push_back(error);
        return false;
    }
    return true;
}

}  // namespace zimbal::atlas
