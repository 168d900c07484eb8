#include "engine/ui/Label.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "engine/media/FontCache.hpp"

namespace zb {

namespace {
// Length of a colour code at the start of text: 8 for "[rrggbb]", 3 for "[-]", else 0.
size_t MarkupAt(std::string_view text, Color* color)
{
    if (text.size() >= 3 && text.substr(0, 3) == "[-]") return 3;
    // The size check ensures six characters between the brackets for FromHex, which gets a bare
    // pointer without a length.
    if (text.size() >= 8 && text[0] == '[' && text[7] == ']') {
        Color c;
        if (Color::FromHex(text.data() + 1, c)) {
            if (color) *color = c;
            return 8;
        }
    }
    return 0;
}
constexpr int kMaxFontSize = 512;
}  // namespace

std::string Label::StripMarkup(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '[')
            if (size_t n = MarkupAt(text.substr(i), nullptr)) {
                i += n;
                continue;
            }
        out += text[i++];
    }
    return out;
}

std::vector<LabelRun> Label::ParseMarkup(std::string_view text)
{
    // Starts with one empty run so that runs.back() is valid throughout the loop; an empty last
    // run is dropped at the end, so empty text gives no runs. "a[ff0000]b[-]c" gives "a" untinted,
    // "b" in red and "c" untinted.
    std::vector<LabelRun> runs(1);
    std::vector<Color> stack;
    for (size_t i = 0; i < text.size();) {
        Color c;
        size_t n = text[i] == '[' ? MarkupAt(text.substr(i), &c) : 0;
        if (n == 0) {
            runs.back().text += text[i++];
            continue;
        }
        if (n == 3) {
            // A "[-]" with no colour open pops nothing, and the text after it stays untinted.
            if (!stack.empty()) stack.pop_back();
        } else {
            stack.push_back(c);
        }
        i += n;
        LabelRun next;
        next.tinted = !stack.empty();
        if (next.tinted) next.color = stack.back();
        // Adjacent codes such as "[-][ff0000]" would leave an empty run between them; it is
        // replaced instead.
        if (runs.back().text.empty())
            runs.back() = next;
        else
            runs.push_back(next);
    }
    if (runs.back().text.empty()) runs.pop_back();
    return runs;
}

void Label::SetText(std::string text)
{
    // Calling text() writes any pending digits first, so the comparison sees the current value and
    // no late write can replace the new text.
    if (text == this->text()) return;
    m_text = std::move(text);
    m_showsNumber = false;
    Refresh();
}

void Label::SetNumberText(long long n)
{
    SetText(std::to_string(n));  // its size follows the digits at once
    m_number = n;
    m_showsNumber = true;
}

void Label::WriteDigits() const
{
    // A 64-bit number takes at most 20 characters with its sign, so to_chars has room.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), m_number).ptr;
    m_text.assign(digits, end);
    m_digitsPending = false;
}

void Label::SetFontSize(int size)
{
    m_fontSize = std::clamp(size, 1, kMaxFontSize);
    Refresh();
}

void Label::SetFont(std::string font)
{
    m_font = std::move(font);
    Refresh();
}

void Label::SetOverflow(Overflow o)
{
    m_overflow = o;
    Refresh();
}

void Label::SetWidth(int w)
{
    if (m_overflow == Overflow::ResizeFreely && !m_resizing) return;  // the text decides
    Widget::SetWidth(w);
}

void Label::SetHeight(int h)
{
    if (m_overflow == Overflow::ResizeFreely && !m_resizing) return;
    Widget::SetHeight(h);
}

void Label::Refresh()
{
    if (m_overflow != Overflow::ResizeFreely) return;
    Vector2 size = FontCache::Measure(m_font, m_fontSize, StripMarkup(text()));
    // Opens the guards in SetWidth and SetHeight, which otherwise ignore sizes in this mode.
    m_resizing = true;
    // Rounded up so the text is not cut by a fraction: 100.2 becomes 101.
    SetDimensions(int(std::ceil(size.x)), int(std::ceil(size.y)));
    m_resizing = false;
}

int Label::printedFontSize() const
{
    if (m_overflow != Overflow::ShrinkContent) return m_fontSize;
    const std::string plain = StripMarkup(text());
    auto fits = [&](int size) {
        Vector2 s = FontCache::Measure(m_font, size, plain);
        return s.x <= float(width()) && s.y <= float(height());
    };
    // Beyond this point m_fontSize is at least 2, which keeps the clamp's upper limit, m_fontSize
    // - 1, from falling below 1.
    if (m_fontSize <= 1) return 1;
    const Vector2 full = FontCache::Measure(m_font, m_fontSize, plain);
    if (full.x <= float(width()) && full.y <= float(height())) return m_fontSize;
    // The largest size that fits: printed text grows with the size, nearly in proportion, so the
    // search starts at the size the proportion gives and steps to the edge from there (a block's
    // count changes often enough that measuring many sizes shows).
    const float share =
        std::min(full.x > 0 ? float(width()) / full.x : 1.0f, full.y > 0 ? float(height()) / full.y : 1.0f);
    // If size 30 measures 200 wide in a widget 100 wide and the height fits, share is 0.5 and the
    // search starts at 15.
    int size = std::clamp(int(float(m_fontSize) * share), 1, m_fontSize - 1);
    if (fits(size)) {
        while (size + 1 < m_fontSize && fits(size + 1)) ++size;
    } else {
        while (size > 1 && !fits(size - 1)) --size;
        // The loop stops one above a size that fits, or at 1, which is returned even when it does
        // not fit.
        size = std::max(size - 1, 1);
    }
    return size;
}

Vector2 Label::printedSize() const
{
    if (text().empty()) return {};
    Vector2 s = FontCache::Measure(m_font, printedFontSize(), StripMarkup(text()));
    if (m_overflow == Overflow::ClampContent) s = {std::min(s.x, float(width())), std::min(s.y, float(height()))};
    return s;
}

}  // namespace zb
