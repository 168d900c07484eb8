#include "src/uieff/UIEffXml.hpp"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>

#include "engine/core/XmlText.hpp"

namespace {

constexpr const char* XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";

int LineOf(std::string_view bytes, ptrdiff_t offset)
{
    if (offset < 0) return 0;
    size_t end = std::min(bytes.size(), static_cast<size_t>(offset));
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(end), '\n'));
}

std::string Shorten(const std::string& text) { return text.size() <= 40 ? text : text.substr(0, 40) + "..."; }

class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    void Fail(pugi::xml_node node, const std::string& what)
    {
        if (!failed()) m_error = "line " + std::to_string(LineOf(m_bytes, node.offset_debug())) + ": " + what;
    }

    static pugi::xml_node Child(pugi::xml_node parent, std::string_view name)
    {
        for (pugi::xml_node child : parent.children())
            if (child.type() == pugi::node_element && name == child.name()) return child;
        return {};
    }

    // xsi:nil="true", under whatever prefix the file binds the instance namespace to.
    static bool IsNil(pugi::xml_node node)
    {
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view name = a.name();
            size_t colon = name.find(':');
            if (colon == std::string_view::npos || name.substr(colon + 1) != "nil") continue;
            std::string prefix(name.substr(0, colon));
            if (std::string_view(NamespaceOf(node, prefix)) != XSI_NAMESPACE) continue;
            std::string_view v = XmlText::Trim(a.value());
            return v == "true" || v == "1";
        }
        return false;
    }

    std::optional<std::string> Text(pugi::xml_node node)
    {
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

    void String(pugi::xml_node parent, const char* name, std::string& field)
    {
        pugi::xml_node node = Child(parent, name);
        if (!node || failed()) return;
        if (IsNil(node)) {
            field.clear();
            return;
        }
        if (std::optional<std::string> text = Text(node)) field = std::move(*text);
    }

    template <class T, class Parse>
    void Number(pugi::xml_node parent, const char* name, T& field, Parse parse, const char* typeName)
    {
        pugi::xml_node node = Child(parent, name);
        if (!node || failed()) return;
        std::optional<std::string> text = Text(node);
        if (!text) return;
        std::optional<T> value = parse(*text);
        if (!value) {
            Fail(node, std::string(name) + ": \"" + Shorten(*text) + "\" is not " + typeName);
            return;
        }
        field = *value;
    }
    void Int(pugi::xml_node parent, const char* name, int32_t& field)
    {
        Number(parent, name, field, XmlText::ParseInt, "a 32-bit integer");
    }
    void Float(pugi::xml_node parent, const char* name, float& field)
    {
        Number(parent, name, field, XmlText::ParseFloat, "a float");
    }

    // Calls item(node) for every element of the list named after the item type.
    template <class F>
    void List(pugi::xml_node parent, const char* name, const char* itemName, F item)
    {
        pugi::xml_node list = Child(parent, name);
        if (!list || failed()) return;
        for (pugi::xml_node node : list.children()) {
            if (node.type() != pugi::node_element || std::string_view(node.name()) != itemName) continue;
            if (IsNil(node)) continue;
            item(node);
            if (failed()) return;
        }
    }

    void Action(pugi::xml_node node, EffPlayInfo& a)
    {
        Int(node, "action", a.action);
        static const char* const VALUES[9] = {"f_value1", "f_value2", "f_value3", "f_value4", "f_value5",
                                              "f_value6", "f_value7", "f_value8", "f_value9"};
        for (int i = 0; i < 9; ++i) Float(node, VALUES[i], a.Value(i + 1));
        String(node, "funtion_name", a.funtion_name);
        String(node, "funtion_name2", a.funtion_name2);
        // No keyframes are read: the element only says whether there is a curve at all.
        if (pugi::xml_node curve = Child(node, "curve"); curve && IsNil(curve)) a.curve.reset();
    }

    void Entry(pugi::xml_node node, EffListData& e)
    {
        List(node, "action_list", "EffPlayInfo", [&](pugi::xml_node item) {
            EffPlayInfo action;
            Action(item, action);
            e.action_list.push_back(std::move(action));
        });
        String(node, "obj_path", e.obj_path);
        String(node, "name", e.name);
        Int(node, "objType", e.objType);
    }

    void Sequence(pugi::xml_node node, UIEffSaveList& s)
    {
        List(node, "eff_list", "EffListData", [&](pugi::xml_node item) {
            EffListData entry;
            Entry(item, entry);
            s.eff_list.push_back(std::move(entry));
        });
        String(node, "name", s.name);
    }

private:
    static const char* NamespaceOf(pugi::xml_node node, const std::string& prefix)
    {
        const std::string attr = "xmlns:" + prefix;
        for (pugi::xml_node n = node; n; n = n.parent())
            if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
        return "";
    }

    std::string_view m_bytes;
    std::string m_error;
};

}  // namespace

bool UIEffXml::Read(std::string_view bytes, UIEffAllSaveData& data, std::string& error)
{
    if (bytes.size() > MAX_FILE_BYTES) {
        error = "the file is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed) {
        error = "line " + std::to_string(LineOf(bytes, parsed.offset)) + ": not well-formed XML (" +
                parsed.description() + ")";
        return false;
    }
    pugi::xml_node root;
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
    if (std::string_view(root.name()) != "UIEffAllSaveData") {
        error = "line " + std::to_string(LineOf(bytes, root.offset_debug())) + ": root element is <" + root.name() +
                ">, not <UIEffAllSaveData>";
        return false;
    }

    Reader reader(bytes);
    UIEffAllSaveData fresh;
    reader.List(root, "_Save_list", "UIEffSaveList", [&](pugi::xml_node item) {
        auto sequence = std::make_shared<UIEffSaveList>();
        reader.Sequence(item, *sequence);
        fresh._Save_list.push_back(std::move(sequence));
    });
    if (reader.failed()) {
        error = reader.error();
        return false;
    }
    data._Save_list = std::move(fresh._Save_list);
    return true;
}
