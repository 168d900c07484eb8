#pragma once
// A widget showing text in a TrueType font of the assets folder. The text is UTF-8 and may carry
// colour markup: "[rrggbb]" starts a colour, "[-]" returns to the one before; anything else in
// brackets is shown as it stands. Sizes are UI units (virtual pixels).
//   ResizeFreely (the default): width and height follow the printed text.
//   ShrinkContent: the font shrinks until the text fits the widget's size.
//   ClampContent: the text keeps its size; what lies outside the widget is cut off.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Widget.hpp"

namespace zb {

struct LabelRun {
    std::string text;
    Color color;
    bool tinted = false;  // false: the widget's own colour
};

class Label : public Widget {
    ZB_COMPONENT(Label)
public:
    Kind kind() const override { return Kind::Label; }
    enum class Overflow { ResizeFreely, ShrinkContent, ClampContent };
    enum class Alignment { Left, Center, Right };

    const std::string& text() const
    {
        if (m_digitsPending) WriteDigits();
        return m_text;
    }
    void SetText(std::string text);
    // The same as SetText(std::to_string(n)). A label that does not resize to its text writes the
    // digits only when its text is next read: a block's count changes at every hit and is read
    // once a frame, when it is drawn.
    void SetNumber(long long n)
    {
        if (m_showsNumber && n == m_number) return;
        if (m_overflow == Overflow::ResizeFreely) return SetNumberText(n);
        m_digitsPending = true;  // nothing else of the label depends on the text until it is read
        m_number = n;
        m_showsNumber = true;
    }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    const std::string& font() const { return m_font; }
    void SetFont(std::string font);
    void SetOverflow(Overflow o);
    Overflow overflow() const { return m_overflow; }
    void SetAlignment(Alignment a) { m_alignment = a; }
    Alignment alignment() const { return m_alignment; }

    void SetWidth(int w) override;
    void SetHeight(int h) override;

    // The size the text is printed at, in UI units (after shrinking; clamped to the widget for
    // ClampContent). Zero for empty text or a font that cannot be opened.
    Vector2 printedSize() const;
    // The font size the text is printed at (smaller than fontSize() when ShrinkContent shrank it).
    int printedFontSize() const;

    static std::string StripMarkup(std::string_view text);
    // The text split into runs of one colour each (markup removed).
    static std::vector<LabelRun> ParseMarkup(std::string_view text);

private:
    void Refresh();
    void WriteDigits() const;
    void SetNumberText(long long n);  // SetNumber of a label that resizes to its text

    // The text, or, while m_digitsPending, what it was before m_number's digits: text() writes
    // them first.
    mutable std::string m_text;
    long long m_number = 0;
    bool m_showsNumber = false;  // the text is m_number's digits (once written)
    mutable bool m_digitsPending = false;
    std::string m_font = "main";
    int m_fontSize = 30;
    Overflow m_overflow = Overflow::ResizeFreely;
    Alignment m_alignment = Alignment::Center;
    bool m_resizing = false;
};

}  // namespace zb
