/*
 * Turns the XML of an effect script into sequences, entries and actions. Read checks the size,
 * parses the document and then walks it with one Reader: List finds the items, while Sequence,
 * Entry and Action fill one object each. The Reader remembers an error, and Read asks for it once
 * after the walk. Everything is built in a fresh object, whose list replaces the caller's only on
 * success.
 */
#include "src/uieff/UIEffXml.hpp"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>

#include "engine/core/XmlReader.hpp"
#include "engine/core/XmlText.hpp"

namespace {

constexpr const char* XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";

class Reader : public XmlReader {
public:
    using XmlReader::XmlReader;

    // xsi:nil="true", under whatever prefix the file binds the instance namespace to.
    static bool IsNil(pugi::xml_node node)
    {
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view name = a.name();
            size_t colon = name.find(':');
            // An attribute without a prefix is in no namespace, so a plain nil does not count.
            if (colon == std::string_view::npos || name.substr(colon + 1) != "nil") continue;
            std::string prefix(name.substr(0, colon));
            if (std::string_view(NamespaceOf(node, prefix)) != XSI_NAMESPACE) continue;
            std::string_view v = XmlText::Trim(a.value());
            return v == "true" || v == "1";
        }
        return false;
    }

    // A missing element leaves the field alone while a nil one empties it, which matters for a
    // field that does not start out empty.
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
            // Stops at the first error. The item just handled may be half filled and already in
            // its list, but Read then drops the whole result.
            if (failed()) return;
        }
    }

    void Action(pugi::xml_node node, EffPlayInfo& a)
    {
        Int(node, "action", a.action);
        static const char* const VALUES[9] = {"f_value1", "f_value2", "f_value3", "f_value4", "f_value5",
                                              "f_value6", "f_value7", "f_value8", "f_value9"};
        // Value counts from 1: i = 0 reads f_value1 into Value(1), and i = 8 reads f_value9 into
        // Value(9).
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
        // The nearest declaration wins, starting at the element itself, so an inner element can
        // rebind a prefix that the root declared.
        for (pugi::xml_node n = node; n; n = n.parent())
            if (pugi::xml_attribute a = n.attribute(attr.c_str())) return a.value();
        return "";
    }
};

}  // namespace

bool UIEffXml::Read(std::string_view bytes, UIEffAllSaveData& data, std::string& error)
{
    if (bytes.size() > MAX_FILE_BYTES) {
        error = "the file is larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
        return false;
    }
    // The nodes are only handles into doc, so it has to outlive the whole walk.
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!XmlReader::LoadRoot(bytes, doc, "UIEffAllSaveData", root, error)) return false;

    Reader reader(bytes);
    UIEffAllSaveData fresh;
    reader.List(root, "_Save_list", "UIEffSaveList", [&](pugi::xml_node item) {
        auto sequence = std::make_shared<UIEffSaveList>();
        reader.Sequence(item, *sequence);
        fresh._Save_list.push_back(std::move(sequence));
    });
    // Has to come before the move below: the list callbacks return nothing, so an error deep in
    // the tree first surfaces here.
    if (reader.failed()) {
        error = reader.error();
        return false;
    }
    data._Save_list = std::move(fresh._Save_list);
    return true;
}
