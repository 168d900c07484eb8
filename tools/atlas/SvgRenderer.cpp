/*
 * Checks SVG sources as XML and renders them to PNG by running one rsvg-convert process per
 * picture. RenderAll first validates the whole batch and starts nothing if a source is bad. It
 * then keeps up to m_maxJobs children running, with a map from process id to job so that an exit
 * status can be traced back to its sprite. Messages for bad sources get their position from
 * LineAndColumn, which reads the file again.
 */
#include "SvgRenderer.hpp"

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp, so the child inherits this process's environment.
extern char** environ;

namespace zimbal::atlas {

namespace {

// pugixml reports a byte offset; people want a line and a column.
std::string LineAndColumn(const std::filesystem::path& file, ptrdiff_t offset)
{
    // Columns count bytes, so a multi-byte UTF-8 character advances the column by more than one.
    // For the text "ab\nc", offset 3 gives 2:1. A negative offset skips the loop and gives 1:1.
    std::ifstream in(file, std::ios::binary);
    int line = 1;
    int column = 1;
    char c = 0;
    for (ptrdiff_t i = 0; i < offset && in.get(c); ++i) {
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

}  // namespace

SvgRenderer::SvgRenderer(std::string rsvgProgram, int maxJobs)
    : m_program(std::move(rsvgProgram)), m_maxJobs(maxJobs < 1 ? 1 : maxJobs)
{
}

bool SvgRenderer::Validate(const std::filesystem::path& svg, std::string& error)
{
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_file(svg.string().c_str());
    // Handled apart from the other parse errors because a file that cannot be read has no position
    // to report.
    if (result.status == pugi::status_file_not_found || result.status == pugi::status_io_error) {
        error = svg.string() + ": cannot open the source picture";
        return false;
    }
    if (!result) {
        error = svg.string() + ":" + LineAndColumn(svg, result.offset) + ": not well-formed XML (" +
                result.description() + ")";
        return false;
    }
    pugi::xml_node root = document.document_element();
    // The raw name is compared, prefix included, so a root written as <svg:svg> is refused.
    if (std::strcmp(root.name(), "svg") != 0) {
        error = svg.string() + ":" + LineAndColumn(svg, root.offset_debug()) + ": the root element is <" + root.name() +
                ">, not <svg>";
        return false;
    }
    if (!root.attribute("viewBox")) {
        error = svg.string() + ":" + LineAndColumn(svg, root.offset_debug()) +
                ": <svg> needs a viewBox so it can be rendered at the listed size";
        return false;
    }
    return true;
}

bool SvgRenderer::RenderAll(const std::vector<RenderJob>& jobs, std::vector<std::string>& errors) const
{
    bool ok = true;
    // Points into `jobs`, which the caller keeps alive for the whole call.
    std::vector<const RenderJob*> ready;
    for (const RenderJob& job : jobs) {
        std::string error;
        if (!Validate(job.svg, error)) {
            errors.push_back(error + " (listed at " + job.where + ")");
            ok = false;
        } else {
            ready.push_back(&job);
        }
    }
    // By now each source has been checked, so one run reports all the bad ones together.
    if (!ok) {
        return false;
    }

    std::map<pid_t, const RenderJob*> running;
    // Blocks until a child ends and takes its job off the map. A failed render is recorded, but it
    // does not stop the jobs still to come.
    auto waitOne = [&]() {
        int status = 0;
        pid_t pid = waitpid(-1, &status, 0);
        if (pid <= 0) {
            return false;
        }
        auto it = running.find(pid);
        if (it == running.end()) {
            return true;
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            errors.push_back(it->second->svg.string() + ": rsvg-convert failed" +
                             (WIFEXITED(status) ? " with exit code " + std::to_string(WEXITSTATUS(status))
                                                : std::string(" (killed)")) +
                             " (listed at " + it->second->where + ")");
            ok = false;
        }
        running.erase(it);
        return true;
    };

    for (const RenderJob* job : ready) {
        // A free slot is needed before the next start; with a limit of 8, the ninth job waits for
        // one of the first eight to finish.
        while (static_cast<int>(running.size()) >= m_maxJobs) {
            if (!waitOne()) {
                break;
            }
        }
        std::string width = std::to_string(job->width);
        std::string height = std::to_string(job->height);
        std::string out = job->png.string();
        std::string in = job->svg.string();
        std::vector<std::string> args = {m_program,  "--width", width,      "--height", height,
                                         "--format", "png",     "--output", out,        in};
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        // posix_spawnp wants mutable, null-terminated strings and a null pointer at the end. The
        // pointers are taken only once `args` is complete, because a growing vector could move its
        // strings.
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        int rc = posix_spawnp(&pid, m_program.c_str(), nullptr, nullptr, argv.data(), environ);
        // The error code is the return value, not errno. The remaining jobs would use the same
        // program, so the loop stops here, and the children already running are still waited for
        // below.
        if (rc != 0) {
            errors.push_back("cannot start '" + m_program + "' (" + std::strerror(rc) +
                             "); is librsvg2-bin installed?");
            ok = false;
            break;
        }
        running.emplace(pid, job);
    }
    while (!running.empty()) {
        if (!waitOne()) {
            break;
        }
    }
    return ok;
}

}  // namespace zimbal::atlas
