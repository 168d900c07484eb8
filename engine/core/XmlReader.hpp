#pragma once
// What every XML file of the game's serialiser form shares when it is read: the parse and the
// one root element of the expected name, children matched by name (the first of a name counts),
// values parsed strictly, and one message naming the line of the first fault. A file reader
// derives from it and adds its records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "engine/core/XmlText.hpp"

class XmlReader {
public:
    explicit XmlReader(std::string_view bytes) : m_bytes(bytes) {}

    // Parses bytes (UTF-8 with or without a byte-order mark) into doc and finds its one root
    // element, which must be named rootName. False with `error` naming the line and the fault
    // for what XML itself refuses (text that is not well-formed or not UTF-8, a character XML
    // does not allow, raw or as a reference such as "&#0;", an undeclared entity, text outside
    // the root, a declaration of another encoding) and for a second root or another name. White
    // space, comments and processing instructions outside the root are fine.
    static bool LoadRoot(std::string_view bytes, pugi::xml_document& doc, std::string_view rootName,
                         pugi::xml_node& root, std::string& error);
    // The line of a byte offset, counted from 1 (0 for an unknown offset).
    static int LineOf(std::string_view bytes, ptrdiff_t offset);
    // A value short enough to quote in a message.
    static std::string Shorten(const std::string& text);

    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Keeps the first fault only.
    void Fail(pugi::xml_node node, const std::string& what);

    // The first child element of that name, as the serialiser takes it.
    static pugi::xml_node Child(pugi::xml_node parent, std::string_view name);
    // The element's text; an element holding elements where a value belongs is a fault.
    std::optional<std::string> Text(pugi::xml_node node);

    // Sets field from the child element of that name when there is one; a text that parse
    // refuses is a fault ("f_value3: \"1,5\" is not a float").
    template <class T, class Parse>
    void Value(pugi::xml_node parent, const char* name, T& field, Parse parse, const char* typeName)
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
        Value(parent, name, field, XmlText::ParseInt, "a 32-bit integer");
    }
    void Float(pugi::xml_node parent, const char* name, float& field)
    {
        Value(parent, name, field, XmlText::ParseFloat, "a float");
    }
    void Bool(pugi::xml_node parent, const char* name, bool& field)
    {
        Value(parent, name, field, XmlText::ParseBool, "a bool");
    }

private:
    std::string_view m_bytes;
    std::string m_error;
};
