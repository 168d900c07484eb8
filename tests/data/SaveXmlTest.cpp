// The save file's bytes: the first-run file, round trips, the text forms of values and how
// damaged or foreign files read.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "src/data/SaveXml.hpp"
#include "engine/core/XmlText.hpp"

using namespace SaveRecords;

namespace {

// Builds the text expected for one list in the user part: the tag at four spaces and its entries
// at six. The list must not be empty, as an empty one is written as a self-closing tag instead.
std::string IntList(const std::string& name, const std::vector<int>& values)
{
    std::string out = "    <" + name + ">\n";
    for (int v : values) out += "      <int>" + std::to_string(v) + "</int>\n";
    return out + "    </" + name + ">\n";
}

// A fresh save's ballList and bgList: 100 entries with only the first set to 1.
std::vector<int> OwnedFirst()
{
    std::vector<int> v(100, 0);
    v[0] = 1;
    return v;
}

// Builds a save from values whose text forms are easy to get wrong: very small and very large
// floats, negative zero, the ends of the int range and every block kind the tests use.
Data GameInProgress()
{
    Data d;
    d.m_isSave = true;
    d.data.score = 42;
    d.data.ballCount = 17;
    d.data.boxListPosY = -463;
    d.data.arrowX = 0.1f;
    d.data.arrowY = 1e-05f;
    d.data.userOnemore = true;
    const BLOCK_TYPE kinds[] = {BLOCK_TYPE::NORMAL, BLOCK_TYPE::ADD, BLOCK_TYPE::TURN, BLOCK_TYPE::COIN,
                                BLOCK_TYPE::BOMB};
    // The list is read forwards for x and backwards for y, so each value passes through both
    // fields. Negative zero ends up in x of block 4 and y of block 0.
    const float odd[] = {0.1f, 1e-05f, 3.4028235e+38f, -463.0f, -0.0f};
    for (int i = 0; i < 5; ++i) {
        BlockInfo b;
        b.x = odd[i];
        b.y = odd[4 - i];
        b.count = i * 7 - 3;
        // Starts at the largest 32-bit value and counts down, while count runs through -3, 4, 11,
        // 18 and 25.
        b.maxCount = 2147483647 - i;
        b.isUse = i % 2;
        b.blockType = kinds[i];
        d.data.blockList.push_back(b);
    }
    d.user.bestScore = 123456;
    // The smallest 32-bit value is written as a subtraction because 2147483648 on its own does not
    // fit an int.
    d.user.coin = -2147483647 - 1;
    d.user.sound = false;
    d.user.soundBg = true;
    d.user.selectIndex = 22;
    d.user.bgSelectIndex = 28;
    for (int i = 0; i < 100; ++i) {
        d.user.ballList[i] = i % 2;
        // The lists follow different patterns, so two of them swapped on reading or writing would
        // break the comparison.
        d.user.ballListNew[i] = i % 3 == 0;
        d.user.bgList[i] = 1;
        d.user.bgListNew[i] = i;
    }
    return d;
}

}  // namespace

TEST(SaveXml, FirstRunFileIsTheSerialisersFormByteForByte)
{
    // The text is spelled out instead of being built by the writer, so any change to the format
    // shows up here. It fixes the byte order mark, the order of the two namespaces, line feeds
    // alone, the short form of an empty list and the lack of a newline at the end.
    const std::string expected = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<Data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n"
                                 "  <data>\n"
                                 "    <score>0</score>\n"
                                 "    <ballCount>0</ballCount>\n"
                                 "    <boxListPosY>0</boxListPosY>\n"
                                 "    <arrowX>0</arrowX>\n"
                                 "    <arrowY>0</arrowY>\n"
                                 "    <userOnemore>false</userOnemore>\n"
                                 "    <blockList />\n"
                                 "  </data>\n"
                                 "  <user>\n"
                                 "    <bestScore>0</bestScore>\n"
                                 "    <coin>0</coin>\n"
                                 "    <sound>true</sound>\n"
                                 "    <soundBg>true</soundBg>\n"
                                 "    <selectIndex>0</selectIndex>\n" +
                                 IntList("ballList", OwnedFirst()) + IntList("ballListNew", std::vector<int>(100, 0)) +
                                 "    <bgSelectIndex>0</bgSelectIndex>\n" + IntList("bgList", OwnedFirst()) +
                                 IntList("bgListNew", std::vector<int>(100, 0)) +
                                 "  </user>\n"
                                 "  <m_isSave>false</m_isSave>\n"
                                 "</Data>";
    EXPECT_EQ(SaveXml::Write(Data{}), expected);
}

TEST(SaveXml, GameInProgressRoundTripsWithItsTextForms)
{
    const Data original = GameInProgress();
    const std::string bytes = SaveXml::Write(original);
    // A round trip alone would pass if writer and reader shared the same wrong form, so the text
    // itself is searched as well.
    for (const char* form :
         {"<x>0.1</x>", "<x>1E-05</x>", "<x>3.4028235E+38</x>", "<x>-463</x>", "<x>-0</x>", "<arrowY>1E-05</arrowY>",
          "<blockType>NORMAL</blockType>", "<blockType>ADD</blockType>", "<blockType>TURN</blockType>",
          "<blockType>COIN</blockType>", "<blockType>BOMB</blockType>", "<coin>-2147483648</coin>",
          "<userOnemore>true</userOnemore>", "<m_isSave>true</m_isSave>", "<maxCount>2147483647</maxCount>"})
        EXPECT_NE(bytes.find(form), std::string::npos) << form;

    Data read;
    std::string error;
    ASSERT_TRUE(SaveXml::Read(bytes, read, error)) << error;
    EXPECT_EQ(read, original);
    // Negative zero compares equal to zero, so the comparison above cannot see a lost sign; only
    // the sign bit shows it.
    EXPECT_TRUE(std::signbit(read.data.blockList[4].x));
    // Writing what was read must give the same bytes, so loading and saving again does not alter a
    // file.
    EXPECT_EQ(SaveXml::Write(read), bytes);
}

TEST(SaveXml, SpecialFloatsRoundTrip)
{
    Data d;
    d.data.arrowX = std::numeric_limits<float>::infinity();
    d.data.arrowY = -std::numeric_limits<float>::infinity();
    // NaN is unequal to itself, so whole records cannot be compared here. The fields are checked
    // one by one, this one with isnan.
    d.data.boxListPosY = std::numeric_limits<float>::quiet_NaN();
    const std::string bytes = SaveXml::Write(d);
    EXPECT_NE(bytes.find("<arrowX>INF</arrowX>"), std::string::npos);
    EXPECT_NE(bytes.find("<arrowY>-INF</arrowY>"), std::string::npos);
    EXPECT_NE(bytes.find("<boxListPosY>NaN</boxListPosY>"), std::string::npos);
    Data read;
    std::string error;
    ASSERT_TRUE(SaveXml::Read(bytes, read, error)) << error;
    EXPECT_EQ(read.data.arrowX, d.data.arrowX);
    EXPECT_EQ(read.data.arrowY, d.data.arrowY);
    EXPECT_TRUE(std::isnan(read.data.boxListPosY));
}

// The text must carry just enough digits to give back the same float, with an upper-case exponent
// of a sign and at least two digits.
TEST(XmlText, FloatsInShortestRoundTripForm)
{
    struct Case {
        float value;
        const char* text;
    };
    // Small and large values switch to an exponent: 0.0001 stays plain while 1e-05 becomes 1E-05,
    // and 16777216 stays plain while 1e9 becomes 1E+09. For the smallest float above zero a single
    // digit is enough, so 1.4e-45f is written as 1E-45.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1e-05f, "1E-05"},
        {3.4028235e+38f, "3.4028235E+38"},
        {-463.0f, "-463"},
        {0.0f, "0"},
        {0.0001f, "0.0001"},
        {123.456f, "123.456"},
        {1e9f, "1E+09"},
        {16777216.0f, "16777216"},
        {-1.5e-10f, "-1.5E-10"},
        {1.17549435e-38f, "1.1754944E-38"},
        {1.4e-45f, "1E-45"},
        {100.0f, "100"},
        {0.3333333f, "0.3333333"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XmlText::FormatFloat(c.value), c.text) << c.text;
        std::optional<float> back = XmlText::ParseFloat(c.text);
        // Stops before an empty optional is dereferenced on the next line.
        ASSERT_TRUE(back) << c.text;
        // The comparison is exact on purpose; a tolerance would hide a lost last digit.
        EXPECT_EQ(*back, c.value) << c.text;
    }
}

TEST(XmlText, NumbersAreParsedStrictly)
{
    struct IntCase {
        const char* text;
        std::optional<int32_t> value;
    };
    const IntCase ints[] = {
        {"12", 12},
        {" 12\r\n", 12},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"+5", 5},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"", {}},
        {" ", {}},
        {"12a", {}},
        {"1 2", {}},
        {"--5", {}},
        {"0x10", {}},
        {"1.0", {}},
        {"abc", {}},
        {"99999999999999999999", {}},
    };
    for (const IntCase& c : ints) EXPECT_EQ(XmlText::ParseInt(c.text), c.value) << '"' << c.text << '"';

    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    const FloatCase floats[] = {
        {"1.5", 1.5f},
        {"-0.25", -0.25f},
        {"1e5", 1e5f},
        {"1E-05", 1e-05f},
        {" 2 ", 2.0f},
        {".5", 0.5f},
        {"inf", {}},
        {"nan", {}},
        {"Infinity", {}},
        {"1.5.2", {}},
        {"", {}},
        {"-", {}},
        {"+-1", {}},
        {"1,5", {}},
        {"3.5e39", {}},
        {"0x1p3", {}},
        {"1e", {}},
        // Too small for a float: the nearest float, as the serialiser of the phone build reads it.
        {"1e-46", 0.0f},
        {"-1e-46", -0.0f},
        {"1e-40", 1e-40f},
        {"1e-999999", 0.0f},
        {"-3.5e39", {}},
    };
    for (const FloatCase& c : floats) EXPECT_EQ(XmlText::ParseFloat(c.text), c.value) << '"' << c.text << '"';

    struct BoolCase {
        const char* text;
        std::optional<bool> value;
    };
    const BoolCase bools[] = {{"true", true}, {"false", false}, {"1", true}, {"0", false}, {" true ", true},
                              {"True", {}},   {"yes", {}},      {"", {}},    {"2", {}}};
    for (const BoolCase& c : bools) EXPECT_EQ(XmlText::ParseBool(c.text), c.value) << '"' << c.text << '"';
}

// How files of other writers and damaged files read: what loads, and what makes a file unreadable.
TEST(SaveXml, ForeignAndDamagedFiles)
{
    const std::string fresh = SaveXml::Write(GameInProgress());
    auto without = [&](const std::string& element) {
        std::string s = fresh;
        size_t at = s.find("<" + element + ">");
        size_t end = s.find("</" + element + ">", at);
        s.erase(at, end + element.size() + 3 - at);
        return s;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = fresh;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool readable;
        std::function<void(const Data&)> check;
    };
    const Data full = GameInProgress();
    const std::vector<Case> cases = {
        {"missing coin keeps the rest", without("coin"), true,
         [&](const Data& d) {
             EXPECT_EQ(d.user.coin, 0);
             EXPECT_EQ(d.user.bestScore, full.user.bestScore);
             EXPECT_EQ(d.data.blockList, full.data.blockList);
             EXPECT_EQ(d.user.bgListNew, full.user.bgListNew);
         }},
        {"missing user is a fresh user", without("user"), true,
         [&](const Data& d) {
             EXPECT_EQ(d.user, UserData{});
             EXPECT_EQ(d.data, full.data);
         }},
        {"a short list stays short",
         replaced(fresh.substr(fresh.find("<ballList>"), fresh.find("</ballList>") - fresh.find("<ballList>")),
                  "<ballList><int>1</int><int>1</int><int>0</int>"),
         true,
         [](const Data& d) {
             EXPECT_EQ(d.user.ballList, (std::vector<int32_t>{1, 1, 0}));
         }},
        {"unknown elements are skipped", replaced("<coin>", "<gems>7</gems><coin>"), true,
         [&](const Data& d) { EXPECT_EQ(d.user.coin, full.user.coin); }},
        {"a Windows build's line ends",
         [&] {
             std::string s;
             for (char c : fresh) {
                 if (c == '\n') s += '\r';
                 s += c;
             }
             return s;
         }(),
         true, [&](const Data& d) { EXPECT_EQ(d, full); }},
        {"truncated in the middle", fresh.substr(0, fresh.size() / 2), false, nullptr},
        {"not XML", "this is not a save file\n", false, nullptr},
        {"empty", "", false, nullptr},
        {"another root", replaced("<Data ", "<Dato ").substr(0, fresh.size() - 7) + "</Dato>", false, nullptr},
        {"a word where a number belongs", replaced("<coin>-2147483648</coin>", "<coin>lots</coin>"), false, nullptr},
        {"an empty number", replaced("<coin>-2147483648</coin>", "<coin />"), false, nullptr},
        {"a number out of range", replaced("<coin>-2147483648</coin>", "<coin>-2147483649</coin>"), false, nullptr},
        {"a damaged float", replaced("<arrowX>0.1</arrowX>", "<arrowX>0.1f</arrowX>"), false, nullptr},
        {"a damaged list entry", replaced("<int>1</int>", "<int>one</int>"), false, nullptr},
        {"a block kind that does not exist", replaced("<blockType>BOMB</blockType>", "<blockType>bomb</blockType>"),
         false, nullptr},
        {"a bool that is not one", replaced("<sound>false</sound>", "<sound>off</sound>"), false, nullptr},
        {"elements where a value belongs", replaced("<coin>-2147483648</coin>", "<coin><int>3</int></coin>"), false,
         nullptr},
        {"a second root", fresh + "<Data />", false, nullptr},
        {"comments and white space around the root",
         replaced("<Data ", "<!-- kept by hand -->\n<Data ") + "\n<!-- end -->\n", true,
         [&](const Data& d) { EXPECT_EQ(d, full); }},
        {"text after the root", fresh + "\nsaved by hand", false, nullptr},
        {"text before the root", replaced("<Data ", "x <Data "), false, nullptr},
        {"a Latin-1 byte in a UTF-8 file", replaced("<coin>", "<coin>\xE9"), false, nullptr},
        {"a cut UTF-8 sequence", replaced("<m_isSave>", "<!-- \xE2\x82 --><m_isSave>"), false, nullptr},
        {"a reference to character 0", replaced("<coin>-2147483648</coin>", "<coin>5&#0;9</coin>"), false, nullptr},
        {"a reference to character 1", replaced("<coin>-2147483648</coin>", "<coin>5&#1;</coin>"), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data d = GameInProgress();
        d.user.coin = 999;  // a marker: a refused file must leave the target untouched
        std::string error;
        const bool ok = SaveXml::Read(c.bytes, d, error);
        EXPECT_EQ(ok, c.readable) << error;
        if (ok && c.check) c.check(d);
        if (!ok) {
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(d.user.coin, 999);
        }
    }
}

// The form the game's own phone build writes, typed out by hand: CRLF, a self-closing list
// entry form and its own indentation must all read.
TEST(SaveXml, ReadsThePhoneBuildsFile)
{
    // The two namespaces come in the opposite order to the writer's own, and the lists have other
    // lengths than 100, so the reader may depend on neither.
    std::string file =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
        "<Data xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
        "  <data>\r\n    <score>7</score>\r\n    <ballCount>9</ballCount>\r\n    <boxListPosY>-300</boxListPosY>\r\n"
        "    <arrowX>-128.5</arrowX>\r\n    <arrowY>-560</arrowY>\r\n    <userOnemore>false</userOnemore>\r\n"
        "    <blockList>\r\n      <BlockInfo>\r\n        <x>-300</x>\r\n        <y>0</y>\r\n        "
        "<count>6</count>\r\n"
        "        <maxCount>6</maxCount>\r\n        <isUse>0</isUse>\r\n        <blockType>TURN</blockType>\r\n"
        "      </BlockInfo>\r\n    </blockList>\r\n  </data>\r\n"
        "  <user>\r\n    <bestScore>31</bestScore>\r\n    <coin>250</coin>\r\n    <sound>true</sound>\r\n"
        "    <soundBg>false</soundBg>\r\n    <selectIndex>3</selectIndex>\r\n"
        "    <ballList>\r\n      <int>1</int>\r\n      <int>0</int>\r\n      <int>0</int>\r\n      <int>1</int>\r\n    "
        "</ballList>\r\n"
        "    <ballListNew />\r\n    <bgSelectIndex>0</bgSelectIndex>\r\n"
        "    <bgList>\r\n      <int>1</int>\r\n    </bgList>\r\n    <bgListNew>\r\n      <int>0</int>\r\n    "
        "</bgListNew>\r\n"
        "  </user>\r\n  <m_isSave>true</m_isSave>\r\n</Data>";
    Data d;
    std::string error;
    ASSERT_TRUE(SaveXml::Read(file, d, error)) << error;
    EXPECT_EQ(d.data.score, 7);
    EXPECT_EQ(d.data.arrowX, -128.5f);
    // Stops the test before the lines below index an empty list.
    ASSERT_EQ(d.data.blockList.size(), 1u);
    EXPECT_EQ(d.data.blockList[0].blockType, BLOCK_TYPE::TURN);
    EXPECT_EQ(d.data.blockList[0].x, -300.0f);
    EXPECT_EQ(d.user.coin, 250);
    EXPECT_FALSE(d.user.soundBg);
    EXPECT_EQ(d.user.ballList, (std::vector<int32_t>{1, 0, 0, 1}));
    // A list that is present but empty reads as empty. It does not get the 100 zeros that a fresh
    // save has.
    EXPECT_TRUE(d.user.ballListNew.empty());
    EXPECT_TRUE(d.m_isSave);
}
