#pragma once
// One row of an item table (ball skins, backgrounds) and its packed form: 144 bytes, integers
// little-endian, back to back with no header:
//   0 index (int32)   4 name (64 bytes UTF-8, zero-padded)   68 size   72 cost   76 grade
//   80 resPath (64 bytes UTF-8, zero-padded: the sprite name in the UI atlas)
// Header-only so that the table packing tool and the game share this one codec.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ItemRecord {
    static constexpr size_t RECORD_SIZE = 144;
    static constexpr size_t TEXT_SIZE = 64;

    int32_t index = 0;  // the row's own number; lookups go by position, not by this
    std::array<uint8_t, TEXT_SIZE> name{};
    int32_t size = 0;
    int32_t cost = 0;
    int32_t grade = 0;
    std::array<uint8_t, TEXT_SIZE> resPath{};

    bool operator==(const ItemRecord&) const = default;

    // The field as text: invalid UTF-8 becomes U+FFFD, zero characters at both ends go.
    std::string name_str() const { return TextOf(name); }
    std::string resPath_str() const { return TextOf(resPath); }

    // An independent copy (the text fields are arrays, so a plain copy already is one).
    ItemRecord Clone() const { return *this; }

    // `bytes` must hold RECORD_SIZE bytes.
    static ItemRecord Decode(const uint8_t* bytes)
    {
        ItemRecord r;
        r.index = ReadInt(bytes + 0);
        for (size_t i = 0; i < TEXT_SIZE; ++i) r.name[i] = bytes[4 + i];
        r.size = ReadInt(bytes + 68);
        r.cost = ReadInt(bytes + 72);
        r.grade = ReadInt(bytes + 76);
        for (size_t i = 0; i < TEXT_SIZE; ++i) r.resPath[i] = bytes[80 + i];
        return r;
    }
    void Encode(uint8_t* out) const
    {
        WriteInt(out + 0, index);
        for (size_t i = 0; i < TEXT_SIZE; ++i) out[4 + i] = name[i];
        WriteInt(out + 68, size);
        WriteInt(out + 72, cost);
        WriteInt(out + 76, grade);
        for (size_t i = 0; i < TEXT_SIZE; ++i) out[80 + i] = resPath[i];
    }

    // False when the text does not fit the 64-byte field.
    static bool SetText(std::array<uint8_t, TEXT_SIZE>& field, std::string_view text)
    {
        if (text.size() > TEXT_SIZE) return false;
        field.fill(0);
        for (size_t i = 0; i < text.size(); ++i) field[i] = static_cast<uint8_t>(text[i]);
        return true;
    }

    // Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
    static bool IsValidUtf8(std::string_view text)
    {
        std::string decoded = DecodeUtf8(text);
        return decoded == text;
    }

    // Well-formed sequences are kept, every ill-formed one becomes U+FFFD.
    static std::string DecodeUtf8(std::string_view in)
    {
        static constexpr char REPLACEMENT[] = "\xEF\xBF\xBD";
        std::string out;
        size_t i = 0;
        while (i < in.size()) {
            const auto c = static_cast<uint8_t>(in[i]);
            size_t length = 0;
            uint32_t cp = 0, min = 0;
            if (c < 0x80) {
                out += static_cast<char>(c);
                ++i;
                continue;
            }
            if ((c & 0xE0) == 0xC0) {
                length = 2;
                cp = c & 0x1F;
                min = 0x80;
            } else if ((c & 0xF0) == 0xE0) {
                length = 3;
                cp = c & 0x0F;
                min = 0x800;
            } else if ((c & 0xF8) == 0xF0) {
                length = 4;
                cp = c & 0x07;
                min = 0x10000;
            }
            size_t taken = 1;
            bool ok = length != 0;
            for (; ok && taken < length; ++taken) {
                if (i + taken >= in.size() || (static_cast<uint8_t>(in[i + taken]) & 0xC0) != 0x80) {
                    ok = false;
                    break;
                }
                cp = (cp << 6) | (static_cast<uint8_t>(in[i + taken]) & 0x3F);
            }
            if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
            if (ok) {
                out.append(in.substr(i, length));
                i += length;
            } else {
                out += REPLACEMENT;
                i += taken;  // the bytes consumed up to the point where the sequence broke
            }
        }
        return out;
    }

private:
    static std::string TextOf(const std::array<uint8_t, TEXT_SIZE>& field)
    {
        std::string text = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
        size_t first = text.find_first_not_of('\0');
        if (first == std::string::npos) return "";
        size_t last = text.find_last_not_of('\0');
        return text.substr(first, last - first + 1);
    }
    static int32_t ReadInt(const uint8_t* p)
    {
        uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        return static_cast<int32_t>(v);
    }
    static void WriteInt(uint8_t* p, int32_t value)
    {
        auto v = static_cast<uint32_t>(value);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
        p[3] = static_cast<uint8_t>(v >> 24);
    }
};
