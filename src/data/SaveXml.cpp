/*
 * Converts the record graph to XML text and back. Write builds a pugixml tree field by field with
 * the Add helpers and serialises it into a string. Read checks the size, parses the bytes, lets
 * Reader fill a fresh Data section by section, and hands it over only if no step failed. The
 * element names appear once on each side as plain strings, so a field that is added or renamed has
 * to change in both halves, or it will be written but not read back.
 */
#include "src/data/SaveXml.hpp"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <vector>

#include "engine/core/XmlReader.hpp"
#include "engine/core/XmlText.hpp"

using namespace SaveRecords;

namespace {

// No element written here uses either prefix, yet both declarations are part of the root tag and
// so of the file's bytes.
constexpr const char* XSI_NAMESPACE = "http://www.w3.org/2001/XMLSchema-instance";
constexpr const char* XSD_NAMESPACE = "http://www.w3.org/2001/XMLSchema";

// ---- Writing

void AddValue(pugi::xml_node parent, const char* name, std::string_view text)
{
    // The view need not end in a zero byte, while set_value takes a C string, so the text is
    // copied into a std::string first.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(std::string(text).c_str());
}
void AddInt(pugi::xml_node parent, const char* name, int32_t value)
{
    AddValue(parent, name, XmlText::FormatInt(value));
}
void AddFloat(pugi::xml_node parent, const char* name, float value)
{
    AddValue(parent, name, XmlText::FormatFloat(value));
}
void AddBool(pugi::xml_node parent, const char* name, bool value)
{
    AddValue(parent, name, XmlText::FormatBool(value));
}

// A list {1, 0} becomes one element holding two "int" children, 1 and 0; an empty list still gets
// its element, which IntList reads back as empty.
void AddIntList(pugi::xml_node parent, const char* name, const std::vector<int32_t>& list)
{
    pugi::xml_node node = parent.append_child(name);
    for (int32_t v : list) AddInt(node, "int", v);
}

// pugixml may deliver the document in several pieces, so each call appends to what is already
// there.
class StringWriter : public pugi::xml_writer {
public:
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// ---- Reading

class Reader : public XmlReader {
public:
    using XmlReader::XmlReader;

    void Type(pugi::xml_node parent, const char* name, BLOCK_TYPE& field)
    {
        // The text is trimmed before the lookup, so white space around the name does not make the
        // block kind unknown.
        Value(
            parent, name, field, [](const std::string& text) { return BlockTypeFromName(XmlText::Trim(text)); },
            "a block kind");
    }

    // A missing element leaves the field as it was, while one that is present replaces the whole
    // list, even with an empty one. Entries are gathered in a local list first, so a bad entry
    // never leaves the field half filled. Children with other names are skipped.
    void IntList(pugi::xml_node parent, const char* name, std::vector<int32_t>& field)
    {
        pugi::xml_node node = Child(parent, name);
        if (!node || failed()) return;
        std::vector<int32_t> list;
        for (pugi::xml_node item : node.children("int")) {
            int32_t value = 0;
            std::optional<std::string> text = Text(item);
            if (!text) return;
            std::optional<int32_t> parsed = XmlText::ParseInt(*text);
            if (!parsed) {
                // The list's size is the position of the bad entry, counted from 0: after 1 and 0
                // have been read, a bad third item is reported as entry 2.
                Fail(item, std::string(name) + " entry " + std::to_string(list.size()) + ": \"" + Shorten(*text) +
                               "\" is not a 32-bit integer");
                return;
            }
            value = *parsed;
            list.push_back(value);
        }
        field = std::move(list);
    }

    void Block(pugi::xml_node node, BlockInfo& block)
    {
        Float(node, "x", block.x);
        Float(node, "y", block.y);
        Int(node, "count", block.count);
        Int(node, "maxCount", block.maxCount);
        Int(node, "isUse", block.isUse);
        Type(node, "blockType", block.blockType);
    }

    void Game(pugi::xml_node node, GameData& game)
    {
        Int(node, "score", game.score);
        Int(node, "ballCount", game.ballCount);
        Float(node, "boxListPosY", game.boxListPosY);
        Float(node, "arrowX", game.arrowX);
        Float(node, "arrowY", game.arrowY);
        Bool(node, "userOnemore", game.userOnemore);
        if (pugi::xml_node list = Child(node, "blockList")) {
            std::vector<BlockInfo> blocks;
            for (pugi::xml_node item : list.children("BlockInfo")) {
                // Created anew for each element, so no value carries over from the block before.
                BlockInfo block;
                // A failure inside a block does not end this loop; Read asks failed() once at the
                // end and then drops everything gathered.
                Block(item, block);
                blocks.push_back(block);
            }
            game.blockList = std::move(blocks);
        }
    }

    void User(pugi::xml_node node, UserData& user)
    {
        Int(node, "bestScore", user.bestScore);
        Int(node, "coin", user.coin);
        Bool(node, "sound", user.sound);
        Bool(node, "soundBg", user.soundBg);
        Int(node, "selectIndex", user.selectIndex);
        IntList(node, "ballList", user.ballList);
        IntList(node, "ballListNew", user.ballListNew);
        Int(node, "bgSelectIndex", user.bgSelectIndex);
        IntList(node, "bgList", user.bgList);
        IntList(node, "bgListNew", user.bgListNew);
    }
};

}  // namespace

std::string SaveXml::Write(const Data& save)
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";

    pugi::xml_node root = doc.append_child("Data");
    root.append_attribute("xmlns:xsi") = XSI_NAMESPACE;
    root.append_attribute("xmlns:xsd") = XSD_NAMESPACE;

    pugi::xml_node game = root.append_child("data");
    AddInt(game, "score", save.data.score);
    AddInt(game, "ballCount", save.data.ballCount);
    AddFloat(game, "boxListPosY", save.data.boxListPosY);
    AddFloat(game, "arrowX", save.data.arrowX);
    AddFloat(game, "arrowY", save.data.arrowY);
    AddBool(game, "userOnemore", save.data.userOnemore);
    pugi::xml_node blocks = game.append_child("blockList");
    for (const BlockInfo& block : save.data.blockList) {
        pugi::xml_node node = blocks.append_child("BlockInfo");
        AddFloat(node, "x", block.x);
        AddFloat(node, "y", block.y);
        AddInt(node, "count", block.count);
        AddInt(node, "maxCount", block.maxCount);
        AddInt(node, "isUse", block.isUse);
        AddValue(node, "blockType", BlockTypeName(block.blockType));
    }

    pugi::xml_node user = root.append_child("user");
    AddInt(user, "bestScore", save.user.bestScore);
    AddInt(user, "coin", save.user.coin);
    AddBool(user, "sound", save.user.sound);
    AddBool(user, "soundBg", save.user.soundBg);
    AddInt(user, "selectIndex", save.user.selectIndex);
    AddIntList(user, "ballList", save.user.ballList);
    AddIntList(user, "ballListNew", save.user.ballListNew);
    AddInt(user, "bgSelectIndex", save.user.bgSelectIndex);
    AddIntList(user, "bgList", save.user.bgList);
    AddIntList(user, "bgListNew", save.user.bgListNew);

    AddBool(root, "m_isSave", save.m_isSave);

    StringWriter writer;
    // Gives UTF-8 with a byte order mark in front and two spaces of indent per level.
    doc.save(writer, "  ", pugi::format_indent | pugi::format_write_bom, pugi::encoding_utf8);
    // The serialiser ends the file right after the root's end tag.
    if (!writer.out.empty() && writer.out.back() == '\n') writer.out.pop_back();
    return writer.out;
}

bool SaveXml::Read(std::string_view bytes, Data& data, std::string& error)
{
    if (bytes.size() > MAX_FILE_BYTES) {
        error = std::to_string(bytes.size()) + " bytes, more than a save file can be";
        return false;
    }
    pugi::xml_document doc;
    pugi::xml_node root;
    if (!XmlReader::LoadRoot(bytes, doc, "Data", root, error)) return false;

    Reader reader(bytes);
    // Starts from the values of a new save, so a section that is absent keeps them: without a
    // "user" element, item 0 is still owned and sound is on. Reading into this copy also leaves
    // the caller's data unchanged when the file is refused.
    Data fresh;
    if (pugi::xml_node game = Reader::Child(root, "data")) reader.Game(game, fresh.data);
    if (pugi::xml_node user = Reader::Child(root, "user")) reader.User(user, fresh.user);
    reader.Bool(root, "m_isSave", fresh.m_isSave);
    // Game and User return nothing, so this one check after the last field covers both sections
    // and the flag; it has to stay ahead of the move into data.
    if (reader.failed()) {
        error = reader.error();
        return false;
    }
    data = std::move(fresh);
    return true;
}
