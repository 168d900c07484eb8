#include "engine/core/XmlReader.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// The characters XML allows in a document, literally or as a reference.
bool IsXmlChar(uint32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

std::string CodePoint(uint32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

// One UTF-8 sequence at `at`: its code point and length, or length 0 when it is broken (a stray
// continuation byte, a cut sequence, an overlong form, a surrogate, past U+10FFFF).
uint32_t DecodeUtf8(std::string_view text, size_t at, size_t& length)
{
    length = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    size_t count = 0;
    uint32_t c = 0, min = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2, c = lead & 0x1Fu, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, c = lead & 0x0Fu, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, c = lead & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (at + count > text.size()) return 0;
    for (size_t k = 1; k < count; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(at + k) & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    length = count;
    return c;
}

// What the parser takes without a word but XML forbids: bytes that are not UTF-8, characters XML
// does not allow (raw or as references such as "&#0;", which would cut the text short), and
// references to entities no file of ours declares. Comments, CDATA sections and processing
// instructions hold no references, so they are stepped over whole.
bool CheckCharacters(std::string_view bytes, std::string& error)
{
    const auto fault = [&](size_t at, const std::string& what) {
        error = "line " + std::to_string(XmlReader::LineOf(bytes, static_cast<ptrdiff_t>(at))) + ": " + what;
        return false;
    };
    const size_t start = bytes.substr(0, BOM.size()) == BOM ? BOM.size() : 0;
    for (size_t at = start; at < bytes.size();) {
        size_t length = 0;
        const uint32_t c = DecodeUtf8(bytes, at, length);
        if (length == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[at])));
            return fault(at, std::string("not UTF-8 text (byte ") + hex + ")");
        }
        if (!IsXmlChar(c)) return fault(at, "character " + CodePoint(c) + " is not allowed in XML");
        at += length;
    }
    for (size_t at = start; at < bytes.size(); ++at) {
        const std::string_view rest = bytes.substr(at);
        for (const auto& [open, close] :
             {std::pair<std::string_view, std::string_view>{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}}) {
            if (rest.substr(0, open.size()) != open) continue;
            const size_t end = rest.find(close, open.size());
            at = end == std::string_view::npos ? bytes.size() : at + end + close.size() - 1;
            break;
        }
        if (at >= bytes.size() || bytes[at] != '&') continue;
        const size_t semicolon = bytes.find(';', at);
        const std::string_view name =
            semicolon == std::string_view::npos ? std::string_view{} : bytes.substr(at + 1, semicolon - at - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") continue;
        if (name.size() < 2 || name[0] != '#') return fault(at, "a '&' that starts no known reference");
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t c = 0;
        bool ok = !digits.empty() && digits.size() <= 8;
        for (char d : digits) {
            const bool decimal = d >= '0' && d <= '9';
            const bool letter = hex && ((d >= 'a' && d <= 'f') || (d >= 'A' && d <= 'F'));
            if (!decimal && !letter) ok = false;
            if (!ok) break;
            c = c * (hex ? 16 : 10) + static_cast<uint32_t>(decimal ? d - '0' : (d | 0x20) - 'a' + 10);
        }
        if (!ok) return fault(at, "a character reference that is not well-formed");
        if (!IsXmlChar(c)) return fault(at, "character " + CodePoint(c) + " is not allowed in XML");
    }
    return true;
}

}  // namespace

bool XmlReader::LoadRoot(std::string_view bytes, pugi::xml_document& doc, std::string_view rootName,
                         pugi::xml_node& root, std::string& error)
{
    if (!CheckCharacters(bytes, error)) return false;
    // As a fragment, so that the parser keeps text outside the root for the check below instead
    // of dropping it; read as UTF-8 whatever the declaration names (checked below too).
    pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(),
                        pugi::parse_default | pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype,
                        pugi::encoding_utf8);
    if (!parsed) {
        error = "line " + std::to_string(LineOf(bytes, parsed.offset)) + ": not well-formed XML (" +
                parsed.description() + ")";
        return false;
    }
    root = {};
    const ptrdiff_t start = bytes.substr(0, BOM.size()) == BOM ? static_cast<ptrdiff_t>(BOM.size()) : 0;
    for (pugi::xml_node node : doc.children()) {
        const std::string line = "line " + std::to_string(LineOf(bytes, node.offset_debug()));
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            const std::string_view text = node.value();
            const size_t first = std::min(text.find_first_not_of(" \t\r\n"), text.size());
            error = "line " + std::to_string(LineOf(bytes, node.offset_debug() + static_cast<ptrdiff_t>(first))) +
                    ": text outside the root element";
            return false;
        }
        if (node.type() == pugi::node_declaration) {
            // Only the very first thing of the file may be the declaration ("<?xml" at offset 0).
            if (node != doc.first_child() || node.offset_debug() != start + 2) {
                error = line + ": an XML declaration that is not at the start";
                return false;
            }
            const pugi::xml_attribute encoding = node.attribute("encoding");
            std::string name = encoding.value();
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(c | 0x20); });
            if (encoding && name != "utf-8") {
                error = line + ": the file declares " + encoding.value() + "; only UTF-8 is read";
                return false;
            }
        }
        if (node.type() == pugi::node_doctype && root) {
            error = line + ": a document type after the root element";
            return false;
        }
        if (node.type() != pugi::node_element) continue;
        if (root) {
            error = "line " + std::to_string(LineOf(bytes, node.offset_debug())) + ": a second root element";
            return false;
        }
        root = node;
    }
    if (!root) {
        error = "no root element";
        return false;
    }
    if (rootName != root.name()) {
        error = "line " + std::to_string(LineOf(bytes, root.offset_debug())) + ": root element is <" + root.name() +
                ">, not <" + std::string(rootName) + ">";
        return false;
    }
    return true;
}

int XmlReader::LineOf(std::string_view bytes, ptrdiff_t offset)
{
    if (offset < 0) return 0;
    size_t end = std::min(bytes.size(), static_cast<size_t>(offset));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

std::string XmlReader::Shorten(const std::string& text)
{
    return text.size() <= 40 ? text : text.substr(0, 40) + "...";
}

void XmlReader::Fail(pugi::xml_node node, const std::string& what)
{
    if (!failed()) m_error = "line " + std::to_string(LineOf(m_bytes, node.offset_debug())) + ": " + what;
}

pugi::xml_node XmlReader::Child(pugi::xml_node parent, std::string_view name)
{
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && name == child.name()) return child;
    return {};
}

std::optional<std::string> XmlReader::Text(pugi::xml_node node)
{
    // Text and CDATA pieces are joined in order, so 1<![CDATA[2]]>3 reads as "123". An empty
    // element gives an empty string, not nullopt.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            text += child.value();
        } else if (child.type() == pugi::node_element) {
            Fail(child, std::string(node.name()) + ": an element where a value belongs");
            return std::nullopt;
        }
    }
    return text;
}
