#include "src/uieff/EffectsTool.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>

#include "engine/platform/SafeFile.hpp"
#include "src/uieff/UIEffXml.hpp"

namespace {

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out + "\"";
}

// Gives the exact bits as eight hexadecimal digits, so 1.0 prints as 3f800000 and -0.0 as
// 80000000, with no decimal rounding to hide a difference. NaN has many bit patterns, so they all
// print as one word.
std::string Bits(float value)
{
    if (std::isnan(value)) return "nan";
    char buf[9];
    uint32_t bits = 0;  // std::bit_cast is missing from LLVM 14's libc++ (the web build)
    std::memcpy(&bits, &value, sizeof bits);
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(bits));
    return buf;
}

}  // namespace

std::string DescribeEffects(const UIEffAllSaveData& data)
{
    std::ostringstream out;
    out << "sequences " << data._Save_list.size() << "\n";
    for (const auto& sequence : data._Save_list) {
        out << "sequence " << Quoted(sequence->name) << " objects " << sequence->eff_list.size() << "\n";
        for (const EffListData& entry : sequence->eff_list) {
            out << "  object " << Quoted(entry.obj_path) << " name " << Quoted(entry.name) << " type " << entry.objType
                << " actions " << entry.action_list.size() << "\n";
            for (const EffPlayInfo& a : entry.action_list) {
                out << "    action " << a.action << " values";
                for (int i = 1; i <= 9; ++i) out << " " << Bits(a.Value(i));
                out << " text " << Quoted(a.funtion_name) << " " << Quoted(a.funtion_name2) << " curve "
                    << (a.curve ? "empty" : "none") << "\n";
            }
        }
    }
    return out.str();
}

int RunEffectsTool(std::string_view file, std::ostream& out, std::ostream& err)
{
    const std::string path(file);
    // The save's reader: a pipe or a device at the name is refused rather than waited on, and a
    // file past the cap is refused before it is read.
    std::string error;
    zb::SafeFile::ReadProblem problem = zb::SafeFile::ReadProblem::NONE;
    std::optional<std::string> bytes =
        zb::SafeFile::ReadAll(path, UIEffXml::MAX_FILE_BYTES, error, &problem, /*followLinks=*/true);
    if (!bytes) {
        err << "zimbal effects: " << path << ": ";
        if (problem == zb::SafeFile::ReadProblem::NOT_A_FILE)
            err << "not a regular file\n";
        else if (problem == zb::SafeFile::ReadProblem::TOO_LARGE)
            err << "larger than " << UIEffXml::MAX_FILE_BYTES << " bytes\n";
        else
            err << "cannot be read (" << error << ")\n";
        return 1;
    }
    UIEffAllSaveData data;
    if (!UIEffXml::Read(*bytes, data, error)) {
        err << "zimbal effects: " << path << ": " << error << "\n";
        return 1;
    }
    out << DescribeEffects(data);
    return 0;
}
