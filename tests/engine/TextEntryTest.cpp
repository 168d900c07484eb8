// The engine's text entry: typed UTF-8, the editing keys and a browser field's whole value, taken
// in at the start of a frame; the character limit on whole characters; the game's keys silent
// while it is open, except Escape, which leaves it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Input.hpp"

using namespace zb;

namespace {

using Ending = TextEntry::Ending;

TEST(TextEntry, TypingEditingAndEndingsTakeEffectAtTheNextFrame)
{
    struct Case {
        const char* what;
        std::string initial;
        size_t maxChars;
        std::vector<std::function<void(InputState&)>> events;
        std::string text;
        Ending ending;
    };
    auto type = [](const std::string& s) { return [s](InputState& in) { in.QueueText(s); }; };
    auto edit = [](TextEdit e) { return [e](InputState& in) { in.QueueTextEdit(e); }; };
    auto value = [](const std::string& s, Ending e) { return [s, e](InputState& in) { in.QueueTextValue(s, e); }; };
    const Case cases[] = {
        {"typed after the start", "Ann", 16, {type("a B"), type("c")}, "Anna Bc", Ending::NONE},
        {"UTF-8 as typed", "", 16, {type("Zoë "), type("\xe6\x97\xa5\xf0\x9f\x8e\xb1")}, "Zoë 日🎱", Ending::NONE},
        {"backspace drops a whole character", "Zoë", 16, {edit(TextEdit::Backspace)}, "Zo", Ending::NONE},
        {"backspace on a four-byte one", "a🎱", 16, {edit(TextEdit::Backspace)}, "a", Ending::NONE},
        {"backspace on nothing", "", 16, {edit(TextEdit::Backspace), type("x")}, "x", Ending::NONE},
        {"the limit counts characters, not bytes", "ëëë", 5, {type("日日日")}, "ëëë日日", Ending::NONE},
        {"at the limit nothing more goes in",
         "abcd",
         4,
         {type("e"), edit(TextEdit::Backspace), type("fg")},
         "abcf",
         Ending::NONE},
        {"enter keeps, what follows is not typed", "Kit", 16, {edit(TextEdit::Keep), type("x")}, "Kit", Ending::KEPT},
        {"escape cancels", "Kit", 16, {type("ty"), edit(TextEdit::Cancel)}, "Kitty", Ending::CANCELLED},
        {"a field's value replaces the text and keeps it",
         "Old",
         16,
         {type("zz"), value("Brand New", Ending::KEPT)},
         "Brand New",
         Ending::KEPT},
        {"a field left with escape", "Old", 16, {value("Other", Ending::CANCELLED)}, "Other", Ending::CANCELLED},
        {"a field left for the page: a new value, still open",
         "Old",
         5,
         {value("Newer one", Ending::NONE), type("x")},
         "Newer",
         Ending::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputState in;
        in.OpenTextEntry(c.initial, static_cast<int>(c.maxChars));
        for (const auto& e : c.events) e(in);
        EXPECT_EQ(in.textEntry().text, c.initial) << "nothing changes before the frame";
        in.BeginFrame();
        EXPECT_TRUE(in.textEntry().open);
        EXPECT_EQ(in.textEntry().text, c.text);
        EXPECT_EQ(in.textEntry().ending, c.ending);
    }
}

TEST(TextEntry, KeysAreSilentWhileOpenAndTypingGoesNowhereWhenClosed)
{
    InputState in;
    in.QueueText("lost");
    in.QueueKey(Key::Space, true);
    in.BeginFrame();
    EXPECT_TRUE(in.keyPressed(Key::Space));
    EXPECT_FALSE(in.textEntry().open);
    EXPECT_EQ(in.textEntry().text, "");

    in.OpenTextEntry("", 16);
    in.QueueKey(Key::Space, false);
    in.QueueKey(Key::Enter, true);
    in.QueueText(" ");
    in.BeginFrame();
    EXPECT_FALSE(in.keyPressed(Key::Enter)) << "typing a name must not fire a shot";
    EXPECT_TRUE(in.keyHeld(Key::Enter));
    EXPECT_EQ(in.textEntry().text, " ");

    in.QueueKey(Key::Escape, true);  // a browser's Back comes as the key
    in.BeginFrame();
    EXPECT_FALSE(in.keyPressed(Key::Escape)) << "the pause menu does not open too";
    EXPECT_EQ(in.textEntry().ending, Ending::CANCELLED);

    in.QueueText("queued");
    in.CloseTextEntry();
    in.OpenTextEntry("again", 16);
    in.BeginFrame();
    EXPECT_EQ(in.textEntry().text, "again") << "what was queued for the closed entry is dropped";
}

}  // namespace
