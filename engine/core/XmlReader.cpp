/*
 * Turns XML bytes into a pugixml tree with one checked root, then hands a reader its child
 * elements and their text. LoadRoot reports through its own error argument, while Text reports
 * through Fail, which keeps one message in the object. Both name a line that LineOf counts from a
 * byte offset, so the bytes a reader views must outlive it and be the ones its tree was parsed
 * from.
 */
#include "engine/core/XmlReader.hpp"

#include <algorithm>

bool XmlReader::LoadRoot(std::string_view bytes, pugi::xml_document& doc, std::string_view rootName,
                         pugi::xml_node& root, std::string& error)
{
    pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        error = "line " + std::to_string(LineOf(bytes, parsed.offset)) + ": not well-formed XML (" +
                parsed.description() + ")";
        return false;
    }
    // A handle left over from the caller would otherwise pass for a first root in the loop below.
    root = {};
    // The loop runs on after the root is found, because a second root can only show up later.
    for (pugi::xml_node node : doc.children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
            error = "line " + std::to_string(LineOf(bytes, node.offset_debug())) + ": text outside the root element";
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
