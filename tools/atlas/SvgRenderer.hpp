#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zimbal::atlas {

struct RenderJob {
    std::filesystem::path svg;  // source picture
    std::filesystem::path png;  // where the rendered picture goes
    int width = 0;              // output size in pixels
    int height = 0;
    std::string where;  // "<list>:<line>" of the sprite, for messages
};

// Renders SVG sources with rsvg-convert (librsvg). Every source is first read as XML so
// that a damaged file is reported with its own line and column rather than as a failed render.
class SvgRenderer {
public:
    explicit SvgRenderer(std::string rsvgProgram, int maxJobs = 8);

    // Checks that the file is well-formed XML with an <svg> root carrying a viewBox.
    static bool Validate(const std::filesystem::path& svg, std::string& error);

    // Validates and renders every job, several processes at a time. All faults are collected
    // in `errors` (one line each); returns true when every picture was rendered.
    bool RenderAll(const std::vector<RenderJob>& jobs, std::vector<std::string>& errors) const;

private:
    std::string m_program;
    int m_maxJobs;
};

}  // namespace zimbal::atlas
