#pragma once
// Packed resources, addressed by path without extension ("data/ball", "Data/EffectToolData")
// under the engine's assets folder, and object templates registered under a path by the
// authored scene. Paths never leave the assets folder: ".." segments and absolute paths are
// refused.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zb {

class GameObject;

enum class ResourceKind { None, Template, Texture, Text, Audio };

struct TextAsset {
    std::vector<uint8_t> bytes;
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

class Resources {
public:
    // The file behind a resource path: the path as given when it names a file, else the first of
    // the known extensions that exists; a sound named with one audio extension is also found with
    // the other ("SE/bt.wav" as SE/bt.ogg, as the web build packs its sounds). Empty when nothing
    // matches or the path is unsafe.
    static std::optional<std::string> FindFile(std::string_view path);
    static ResourceKind KindOf(std::string_view path);

    // A text or binary resource (.bytes, .txt, .xml, .json); nothing for pictures and sounds.
    static std::optional<TextAsset> LoadTextAsset(std::string_view path);
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);  // any kind, raw

    static void RegisterTemplate(const std::string& path, GameObject* templateObject);
    static GameObject* LoadTemplate(std::string_view path);

    static bool IsSafePath(std::string_view path);
};

}  // namespace zb
