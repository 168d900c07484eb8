// Label text: colour markup, and the size the text is printed at (measured with the game's
// fonts, no window needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/media/FontCache.hpp"
#include "engine/ui/Label.hpp"

using namespace zb;

namespace {

// Labels are given marked-up text, plain text and numbers, and the tests check the stripped
// string, the coloured runs, and the printed size and font size. The markup tests call static
// functions and need no engine; the others create an Engine before their labels. Many sizes are
// compared with one another or with FontCache::Measure, so those checks do not depend on exact
// glyph widths.
TEST(UiLabel, StripMarkupRemovesColourCodesOnly)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // A code is six hex digits of either case in brackets, or [-]. Four digits, a wrong letter or
    // a missing bracket leave the text as it is, while a colour that is never closed is still
    // removed.
    const Case cases[] = {
        {"plain", "plain"},
        {"[ff0000]red[-] and back", "red and back"},
        {"[FFcc00]x[00ff00]y[-][-]", "xy"},
        {"[b]bold[/b]", "[b]bold[/b]"},  // not a colour code: shown as written
        {"[ff00zz]no", "[ff00zz]no"},    // not hex
        {"[ff00]short", "[ff00]short"},
        {"[-", "[-"},
        {"SCORE [ffffff]", "SCORE "},
        {"", ""},
        {"점수 [ff0000]100[-]", "점수 100"},
    };
    for (const Case& c : cases) EXPECT_EQ(Label::StripMarkup(c.in), c.out) << c.in;
}

TEST(UiLabel, MarkupRunsCarryTheirColours)
{
    // Colours nest like a stack: b is red, c is blue, the first [-] drops blue so d is red again,
    // and the second drops red so e has no tint, like a.
    auto runs = Label::ParseMarkup("a[ff0000]b[0000ff]c[-]d[-]e");
    ASSERT_EQ(runs.size(), 5u);
    std::string text;
    for (const auto& r : runs) text += r.text;
    EXPECT_EQ(text, "abcde");
    EXPECT_FALSE(runs[0].tinted);
    EXPECT_TRUE(runs[1].tinted);
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(runs[2].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(runs[3].color, (Color{1, 0, 0, 1})) << "[-] returns to the colour before";
    EXPECT_FALSE(runs[4].tinted);
}

TEST(UiLabel, PrintedSizeGrowsWithTextAndFollowsOverflow)
{
    Engine engine;
    auto* label = GameObject::Create("Score")->AddComponent<Label>();
    label->SetFontSize(40);
    label->SetText("1");
    Vector2 one = label->printedSize();
    EXPECT_GT(one.x, 0);
    EXPECT_GT(one.y, 30);
    label->SetText("1234");
    Vector2 four = label->printedSize();
    EXPECT_GT(four.x, one.x * 2);
    EXPECT_FLOAT_EQ(four.y, one.y);
    // The width is a whole number and rounds up, so a text 43.2 wide gets a widget of 44 and is
    // not cut.
    EXPECT_EQ(label->width(), int(std::ceil(four.x))) << "ResizeFreely: the widget follows the text";
    label->SetText("[ff0000]1234[-]");
    EXPECT_FLOAT_EQ(label->printedSize().x, four.x) << "markup takes no room";
    label->SetText("12\n34");
    EXPECT_GT(label->printedSize().y, one.y * 1.5f) << "a second line";
    label->SetText("1234");
    label->SetFontSize(80);
    // Twice the font size should come close to twice the width; the factor 1.5 leaves room for
    // glyph widths that do not scale exactly.
    EXPECT_GT(label->printedSize().x, four.x * 1.5f);

    label->SetText("1234567890");
    // The overflow changes before the box is set, because a freely resizing label takes its size
    // from its text.
    label->SetOverflow(Label::Overflow::ShrinkContent);
    label->SetDimensions(100, 200);
    EXPECT_LT(label->printedFontSize(), 80);
    EXPECT_LE(label->printedSize().x, 100);
    label->SetOverflow(Label::Overflow::ClampContent);
    EXPECT_EQ(label->printedFontSize(), 80);
    // Clamping keeps the font at 80 and cuts the printed size to the box, where shrinking kept the
    // whole text and lowered the font size.
    EXPECT_FLOAT_EQ(label->printedSize().x, 100);
    label->SetText("");
    // An empty text has no height either, not that of one blank line.
    EXPECT_EQ(label->printedSize(), Vector2{});
}

// A text that does not fit shrinks to the largest size that still fits, however far it has to go.
TEST(UiLabel, ShrunkTextTakesTheLargestSizeThatFits)
{
    Engine engine;
    auto* label = GameObject::Create("L")->AddComponent<Label>();
    label->SetOverflow(Label::Overflow::ShrinkContent);
    label->SetFontSize(80);
    struct Case {
        const char* text;
        int width, height;
    };
    // Some boxes are limited by width and some by height, and the smallest may be too small for
    // any size at all.
    const Case cases[] = {
        {"9999999", 98, 98}, {"9999999", 300, 98}, {"12", 98, 98},     {"1234567890", 40, 200},
        {"W", 10, 10},       {"WWW", 2, 2},        {"12\n34", 98, 60}, {"[ff0000]888[-]", 50, 98},
    };
    for (const Case& c : cases) {
        label->SetText(c.text);
        label->SetDimensions(c.width, c.height);
        const int size = label->printedFontSize();
        // Measures without the label's help, so its choice is checked from outside. The markup is
        // stripped first because it takes no room, and both sides have to fit.
        const auto fits = [&](int s) {
            const Vector2 m = FontCache::Measure(label->font(), s, Label::StripMarkup(c.text));
            return m.x <= float(c.width) && m.y <= float(c.height);
        };
        ASSERT_GE(size, 1) << c.text;
        ASSERT_LE(size, 80) << c.text;
        // Size 1 is the floor: a text may still be too big for its box there, so a fit is asked
        // for only above it.
        if (size > 1) {
            EXPECT_TRUE(fits(size)) << c.text << " at " << size << " in " << c.width << "x" << c.height;
        }
        // 80 is the size that was set and so the upper limit. Below it, the next size up must
        // overflow: an answer of 23 passes only if 23 fits and 24 does not.
        if (size < 80) {
            EXPECT_FALSE(fits(size + 1)) << c.text << " at " << size + 1 << " would fit too";
        }
    }
}

// A number shown with SetNumber reads and measures as its digits given to SetText would, at each
// step, whatever the label's overflow and whatever texts come between.
TEST(UiLabel, ANumberShowsAsItsDigitsWould)
{
    Engine engine;
    enum Op { NUMBER, TEXT, RESIZE_FREELY, SHRINK };
    // Only NUMBER reads n and only TEXT reads text, so a TEXT step has to give a 0 for n to reach
    // its string.
    struct Step {
        Op op;
        long long n = 0;
        const char* text = "";
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // The steps repeat a number, drop a digit (10 to 9), gain a sign and put a text in between,
    // where a label that remembers its last number could go wrong. The lowest long long is written
    // as a subtraction because 9223372036854775808 does not fit the type as a literal.
    const Case cases[] = {
        {"shrunk, counting down", {{SHRINK}, {NUMBER, 10}, {NUMBER, 9}, {NUMBER, 9}, {NUMBER, 0}, {NUMBER, -3}}},
        {"resizing, counting down", {{NUMBER, 10}, {NUMBER, 9}, {NUMBER, 9}, {NUMBER, -12}}},
        {"a text between the same number", {{SHRINK}, {NUMBER, 5}, {TEXT, 0, "five"}, {NUMBER, 5}, {NUMBER, 5}}},
        {"its own digits as text", {{SHRINK}, {NUMBER, 5}, {TEXT, 0, "5"}, {NUMBER, 5}, {NUMBER, 6}}},
        {"made to resize while a number waits", {{SHRINK}, {NUMBER, 123456}, {RESIZE_FREELY}, {NUMBER, 7}}},
        {"the widest numbers", {{SHRINK}, {NUMBER, -9223372036854775807LL - 1}, {NUMBER, 9223372036854775807LL}}},
    };
    for (const Case& c : cases) {
        // The pair goes through the same steps and differs only in NUMBER, where one gets
        // SetNumber and the other the digits through SetText.
        auto* shown = GameObject::Create("Shown")->AddComponent<Label>();
        auto* written = GameObject::Create("Written")->AddComponent<Label>();
        for (Label* l : {shown, written}) l->SetText("start");
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            for (Label* l : {shown, written}) {
                switch (step.op) {
                    case NUMBER:
                        if (l == shown)
                            l->SetNumber(step.n);
                        else
                            l->SetText(std::to_string(step.n));
                        break;
                    case TEXT:
                        l->SetText(step.text);
                        break;
                    case RESIZE_FREELY:
                        l->SetOverflow(Label::Overflow::ResizeFreely);
                        break;
                    case SHRINK:
                        l->SetOverflow(Label::Overflow::ShrinkContent);
                        l->SetDimensions(88, 56);
                        break;
                }
            }
            // The size first: a label must not measure what it has yet to write.
            EXPECT_EQ(shown->width(), written->width()) << c.what << ", step " << i;
            EXPECT_EQ(shown->printedFontSize(), written->printedFontSize()) << c.what << ", step " << i;
            EXPECT_EQ(shown->text(), written->text()) << c.what << ", step " << i;
        }
    }
}

TEST(UiLabel, EveryFontOfTheGameMeasuresAndAMissingOneIsReported)
{
    Engine engine;
    std::vector<std::string> lines;
    // The sink holds a reference to lines, which is destroyed before engine, so it must be taken
    // out before the test ends.
    Log::SetSink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
    auto* label = GameObject::Create("L")->AddComponent<Label>();
    for (const char* font : {"main", "main_regular", "hangul"}) {
        label->SetFont(font);
        label->SetText("점수 Score");
        EXPECT_GT(label->printedSize().x, 0) << font;
    }
    label->SetFont("no_such_font");
    EXPECT_EQ(label->printedSize(), Vector2{});
    // A name with path steps ends like an unknown one: nothing is measured and one line is logged.
    label->SetFont("../../etc/passwd");
    EXPECT_EQ(label->printedSize(), Vector2{});
    Log::SetSink({});
    // One line for each of the two bad names and none for the three good fonts. The sink is
    // already reset here, since a failed ASSERT leaves the test at once.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("no_such_font"), std::string::npos);
}

}  // namespace
