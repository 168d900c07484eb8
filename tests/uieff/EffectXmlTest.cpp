// The effect script file as the game reads it: the serialiser's form, the fresh values of what a
// file leaves out, the float forms, and the clear refusal of a damaged file. Each case is checked
// through the authors' tool's printout, which shows every field the reader fills.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/uieff/EffectsTool.hpp"
#include "src/uieff/UIEffAllSaveData.hpp"
#include "src/uieff/UIEffXml.hpp"
#include "ProcessTag.hpp"

namespace {

// The leading space lets this follow the root's tag name directly. The xsi prefix has to be
// declared because some cases use xsi:nil, and an XML file with an undeclared prefix is not
// namespace-well-formed.
const std::string NS =
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema")";

// One sequence "S" with one entry on path "P" holding the given action elements.
std::string OneAction(const std::string& actionBody, const std::string& entryTail = "")
{
    return "<UIEffAllSaveData" + NS + "><_Save_list><UIEffSaveList><eff_list><EffListData><action_list><EffPlayInfo>" +
           actionBody + "</EffPlayInfo></action_list><obj_path>P</obj_path>" + entryTail +
           "</EffListData></eff_list><name>S</name></UIEffSaveList></_Save_list></UIEffAllSaveData>";
}

// Folds both outcomes into one string, so a file that is refused by mistake shows the reader's
// message in the failed comparison instead of a bare false. Each call reads into new data, so
// nothing carries over from one case to the next.
std::string Describe(const std::string& xml)
{
    UIEffAllSaveData data;
    std::string error;
    if (!UIEffXml::Read(xml, data, error)) return "error: " + error;
    return DescribeEffects(data);
}

// The printout gives each float as the eight hex digits of its bits, one group for each of
// f_value1 to f_value9. Comparing bits keeps apart values that compare equal: 0 is 00000000 but -0
// is 80000000.
const std::string ZEROS = "00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000";

}  // namespace

TEST(EffectXml, ReadsTheSerialisersFormAndKeepsFreshValuesOfWhatIsLeftOut)
{
    struct Case {
        const char* what;
        std::string xml;
        std::string printed;
    };
    const std::string head = "sequences 1\nsequence \"S\" objects 1\n";
    // The float case can be followed by its bits: 1e3 is 1000, hence 447a0000; +.5 is 3f000000; "
    // 2.5E-1 " and ".25" both give 3e800000, so blanks around a number are ignored. NaN is
    // expected as a word, since many bit patterns mean NaN. For the curve, leaving it out keeps
    // the fresh one, printed "empty", while xsi:nil removes it, printed "none".
    const std::vector<Case> cases = {
        {"empty root", "<UIEffAllSaveData" + NS + " />", "sequences 0\n"},
        {"everything left out: the label, type 0, an empty curve", OneAction(""),
         head + "  object \"P\" name \"이펙트 없음\" type 0 actions 1\n    action 0 values " + ZEROS +
             " text \"\" \"\" curve empty\n"},
        {"byte-order mark, CRLF, obj ignored, unknown elements skipped, curve nil",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" +
             OneAction("<action>40</action>\r\n<funtion_name>FF0000FF</funtion_name><extra>9</extra>"
                       "<curve xsi:nil=\"true\" />",
                       "<name>label</name><objType>1</objType><obj>7</obj>"),
         head + "  object \"P\" name \"label\" type 1 actions 1\n    action 40 values " + ZEROS +
             " text \"FF0000FF\" \"\" curve none\n"},
        {"float forms",
         OneAction("<f_value1>INF</f_value1><f_value2>-INF</f_value2><f_value3>NaN</f_value3>"
                   "<f_value4>1e3</f_value4><f_value5>+.5</f_value5><f_value6>-0</f_value6>"
                   "<f_value7> 2.5E-1 </f_value7><f_value8>+7</f_value8><f_value9>.25</f_value9>"),
         head + "  object \"P\" name \"이펙트 없음\" type 0 actions 1\n    action 0 values 7f800000 ff800000 nan "
                "447a0000 3f000000 80000000 3e800000 40e00000 3e800000 text \"\" \"\" curve empty\n"},
        {"strings printed escaped",
         OneAction("<funtion_name>a\\b\"c\td</funtion_name><funtion_name2 xsi:nil=\"true\" />"),
         head + "  object \"P\" name \"이펙트 없음\" type 0 actions 1\n    action 0 values " + ZEROS +
             " text \"a\\\\b\\\"c\\td\" \"\" curve empty\n"},
    };
    // The case's description is printed on failure, and EXPECT lets the remaining cases run.
    for (const Case& c : cases) EXPECT_EQ(Describe(c.xml), c.printed) << c.what;
}

TEST(EffectXml, TwoSequencesOfOneNameAreBothKeptInFileOrder)
{
    // This file has no namespace declarations and uses no prefix, so the reader must accept a bare
    // root too. The two sequences differ in their object count, 0 and 1, which is what makes their
    // order visible although both are named "A". The empty EffListData still counts as an object
    // and shows its fresh values.
    const std::string xml = "<UIEffAllSaveData><_Save_list><UIEffSaveList><name>A</name></UIEffSaveList>"
                            "<UIEffSaveList><eff_list><EffListData /></eff_list><name>A</name></UIEffSaveList>"
                            "</_Save_list></UIEffAllSaveData>";
    EXPECT_EQ(Describe(xml), "sequences 2\nsequence \"A\" objects 0\nsequence \"A\" objects 1\n"
                             "  object \"\" name \"이펙트 없음\" type 0 actions 0\n");
}

TEST(EffectXml, DamagedFilesAreRefusedWithTheLineAndLeaveTheDataAsItWas)
{
    struct Case {
        std::string xml;
        std::string error;
    };
    const std::vector<Case> cases = {
        {OneAction("<f_value3>1,5</f_value3>"), "line 1: f_value3: \"1,5\" is not a float"},
        {"<UIEffAllSaveData>\n<_Save_list>\n<UIEffSaveList><eff_list><EffListData><objType>2147483648</objType>",
         "line 3: not well-formed XML"},
        {OneAction("", "<objType>2147483648</objType>"), "line 1: objType: \"2147483648\" is not a 32-bit integer"},
        {OneAction("<action>inf</action>"), "line 1: action: \"inf\" is not a 32-bit integer"},
        {OneAction("<f_value1>infinity</f_value1>"), "line 1: f_value1: \"infinity\" is not a float"},
        {OneAction("<f_value1></f_value1>"), "line 1: f_value1: \"\" is not a float"},
        {OneAction("<action><x /></action>"), "line 1: action: an element where a value belongs"},
        {"<Data />", "line 1: root element is <Data>, not <UIEffAllSaveData>"},
        // What XML itself refuses, though the parser would take it.
        {OneAction("") + "\ntrailing words", "line 2: text outside the root element"},
        {"words first\n" + OneAction(""), "line 1: text outside the root element"},
        {OneAction("<funtion_name>caf\xC3</funtion_name>"), "line 1: not UTF-8 text (byte 0xC3)"},
        {OneAction("<funtion_name>caf\xE9</funtion_name>"), "line 1: not UTF-8 text (byte 0xE9)"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + OneAction("<funtion_name>\xED\xA0\x80</funtion_name>"),
         "line 2: not UTF-8 text (byte 0xED)"},                                                      // a surrogate
        {OneAction("<funtion_name>\xC0\xAF</funtion_name>"), "line 1: not UTF-8 text (byte 0xC0)"},  // overlong
        {OneAction("<funtion_name>a&#0;b</funtion_name>"), "line 1: character U+0000 is not allowed in XML"},
        {OneAction("<funtion_name>a&#1;b</funtion_name>"), "line 1: character U+0001 is not allowed in XML"},
        {OneAction("<funtion_name>a&#xFFFE;b</funtion_name>"), "line 1: character U+FFFE is not allowed in XML"},
        {OneAction("<funtion_name>a\x01</funtion_name>"), "line 1: character U+0001 is not allowed in XML"},
        {OneAction("<funtion_name>a&#12x;b</funtion_name>"), "line 1: a character reference that is not well-formed"},
        {OneAction("<funtion_name>a&nbsp;b</funtion_name>"), "line 1: a '&' that starts no known reference"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + OneAction(""),
         "line 1: the file declares ISO-8859-1; only UTF-8 is read"},
        {OneAction("") + "<?xml version=\"1.0\"?>", "line 1: an XML declaration that is not at the start"},
    };
    for (const Case& c : cases) {
        UIEffAllSaveData data;
        data._Save_list.push_back(std::make_shared<UIEffSaveList>());
        std::string error;
        EXPECT_FALSE(UIEffXml::Read(c.xml, data, error)) << c.xml;
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.xml;
        EXPECT_EQ(data._Save_list.size(), 1u) << "the old data stays";
    }
}

// What XML allows around the root and inside texts reads as the same script.
TEST(EffectXml, WhiteSpaceCommentsAndReferencesThatXmlAllowsAreRead)
{
    const std::string plain = Describe(OneAction("<funtion_name>\xED\x95\x9C &amp; &#x1F600;&#9;</funtion_name>"));
    ASSERT_EQ(plain.rfind("sequences 1", 0), 0u) << plain;
    EXPECT_NE(plain.find("text \"\xED\x95\x9C & \xF0\x9F\x98\x80\\t\""), std::string::npos) << plain;
    const std::vector<std::string> around = {
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- made by hand -->\n" +
            OneAction("<funtion_name>\xED\x95\x9C &amp; &#x1F600;&#9;</funtion_name>") + "\n<!-- end &#0; -->\n \t",
        "<?xml version=\"1.0\"?><?editor keep?>" +
            OneAction("<funtion_name><![CDATA[\xED\x95\x9C & ]]>&#x1F600;&#9;</funtion_name>"),
    };
    for (const std::string& xml : around) EXPECT_EQ(Describe(xml), plain) << xml;
}

TEST(EffectRecords, CloneSharesOnlyTheCurveAndCopyReplacesTheSharedList)
{
    // The clone is changed after it is made, and the original must keep 3 and "a". This proves
    // that the numbers and strings are separate copies.
    EffPlayInfo stored;
    stored.f_value1 = 3;
    stored.funtion_name = "a";
    EffPlayInfo clone = stored.Clone();
    clone.f_value1 = 4;
    clone.funtion_name = "b";
    EXPECT_EQ(stored.f_value1, 3);
    EXPECT_EQ(stored.funtion_name, "a");
    // Pointers are compared, not contents: both records hold the same curve object, so a change
    // made to the curve through one of them is seen through the other.
    EXPECT_EQ(clone.curve.get(), stored.curve.get());

    EffListData entry;
    entry.action_list = {stored};
    // Set to something other than the fresh 0, so that a clone which did copy the type would be
    // noticed below.
    entry.objType = 1;
    EffListData entryClone = entry.Clone();
    EXPECT_EQ(entryClone.name, "이펙트 없음");
    EXPECT_EQ(entryClone.objType, 0) << "the type is not part of an entry's clone";
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(entryClone.action_list.size(), 1u);
    EXPECT_EQ(entryClone.action_list[0].curve.get(), stored.curve.get());

    UIEffAllSaveData read;
    std::string error;
    ASSERT_TRUE(UIEffXml::Read("<UIEffAllSaveData><_Save_list><UIEffSaveList><name>X</name></UIEffSaveList>"
                               "</_Save_list></UIEffAllSaveData>",
                               read, error));
    // Get() returns the list shared by the whole process, so other tests may have filled it.
    // Expecting exactly one sequence afterwards shows that Copy replaces the old content and does
    // not append to it.
    UIEffAllSaveData::Get()->Copy(read._Save_list);
    ASSERT_EQ(UIEffAllSaveData::Get()->_Save_list.size(), 1u);
    EXPECT_EQ(UIEffAllSaveData::Get()->_Save_list[0]->name, "X");
    // Copying an empty list clears the shared one, which also keeps sequence "X" from reaching
    // later tests in the same process.
    UIEffAllSaveData::Get()->Copy({});
    EXPECT_TRUE(UIEffAllSaveData::Get()->_Save_list.empty());
}

TEST(EffectsTool, PrintsTheTreeOrOneLineNamingTheFileAndTheFault)
{
    const auto dir = std::filesystem::temp_directory_path() / ("zimbal_effects_tool_" + ProcessTag());
    std::filesystem::create_directories(dir);
    const auto good = dir / "good.xml", bad = dir / "bad.xml";
    std::ofstream(good) << OneAction("<action>11</action><funtion_name>Next</funtion_name>");
    std::ofstream(bad) << "<UIEffAllSaveData>\n<_Save_list>\n<UIEffSaveList><name>X</name>\n";

    struct Case {
        std::string file;
        int exit;
        std::string out, err;
    };
    std::vector<Case> cases = {
        {good.string(), 0,
         "sequences 1\nsequence \"S\" objects 1\n  object \"P\" name \"이펙트 없음\" type 0 actions 1\n    action 11 "
         "values " +
             ZEROS + " text \"Next\" \"\" curve empty\n",
         ""},
        {bad.string(), 1, "", "zimbal effects: " + bad.string() + ": line 3: not well-formed XML"},
        {(dir / "none.xml").string(), 1, "", "zimbal effects: " + (dir / "none.xml").string() + ": cannot be read"},
        {dir.string(), 1, "", "zimbal effects: " + dir.string() + ": not a regular file"},
    };
#ifndef __EMSCRIPTEN__  // the browser's file system has no pipes
    // A pipe nobody writes to: reading it would wait for ever.
    const auto fifo = dir / "pipe.xml";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({fifo.string(), 1, "", "zimbal effects: " + fifo.string() + ": not a regular file"});
#endif
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunEffectsTool(c.file, out, err), c.exit) << c.file;
        const std::string printed = err.str();
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(printed.substr(0, c.err.size()), c.err);
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.exit) << "one line on failure";
    }
    std::filesystem::remove_all(dir);
}
