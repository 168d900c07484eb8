#include "engine/core/Resources.hpp"

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Engine.hpp"
#include "engine/core/GameObject.hpp"

namespace zb {

namespace fs = std::filesystem;

namespace {
struct TemplateRegistry {
    // std::less<> lets find take a string_view without building a std::string.
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
};
// Created on first use and handed to the current engine, so templates registered under one engine
// are not found under another.
TemplateRegistry& Templates()
{
    Engine& e = Engine::Current();
    if (auto* r = e.GetService<TemplateRegistry>()) return *r;
    return *e.SetService(std::make_unique<TemplateRegistry>());
}

constexpr const char* TEXT_EXTENSIONS[] = {".bytes", ".txt", ".xml", ".json"};
// Order decides between files of the same stem: with both ball.txt and ball.png present, "ball"
// finds the text file.
constexpr const char* ALL_EXTENSIONS[] = {".bytes", ".txt", ".xml", ".json", ".png", ".wav", ".ogg"};

bool HasExtension(const fs::path& p, std::initializer_list<const char*> exts)
{
    std::string e = p.extension().string();
    for (const char* x : exts)
        if (e == x) return true;
    return false;
}
}  // namespace

bool Resources::IsSafePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
    // Compares whole segments, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : fs::path(std::string(path)))
        if (part == "..") return false;
    return true;
}

std::optional<std::string> Resources::FindFile(std::string_view path)
{
    if (!IsSafePath(path)) return std::nullopt;
    fs::path base = fs::path(Engine::Current().assetsPath()) / std::string(path);
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    for (const auto& [asked, other] : {std::pair{".wav", ".ogg"}, std::pair{".ogg", ".wav"}}) {
        if (base.extension() != asked) continue;
        fs::path p = base;
        p.replace_extension(other);
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    for (const char* ext : ALL_EXTENSIONS) {
        fs::path p = base;
        p += ext;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return std::nullopt;
}

ResourceKind Resources::KindOf(std::string_view path)
{
    // A live template wins over a file with the same path.
    if (LoadTemplate(path)) return ResourceKind::Template;
    auto file = FindFile(path);
    if (!file) return ResourceKind::None;
    fs::path p(*file);
    if (HasExtension(p, {".png"})) return ResourceKind::Texture;
    if (HasExtension(p, {".wav", ".ogg"})) return ResourceKind::Audio;
    // Whatever is left counts as text, even a file named in full with an extension not listed
    // above.
    return ResourceKind::Text;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view path)
{
    auto file = FindFile(path);
    if (!file) return std::nullopt;
    // Read whole by its size: a byte at a time through a stream iterator was a good part of a
    // start, the sounds being read this way.
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so the position is the file size.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file gives an empty vector, not nullopt; a short read discards everything.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return std::nullopt;
    return bytes;
}

std::optional<TextAsset> Resources::LoadTextAsset(std::string_view path)
{
    auto file = FindFile(path);
    if (!file) return std::nullopt;
    fs::path p(*file);
    bool text = false;
    for (const char* ext : TEXT_EXTENSIONS)
        if (p.extension() == ext) text = true;
    // Checked before LoadBytes so that a picture or sound is not read just to be refused.
    if (!text) return std::nullopt;
    auto bytes = LoadBytes(path);
    if (!bytes) return std::nullopt;
    return TextAsset{std::move(*bytes)};
}

void Resources::RegisterTemplate(const std::string& path, GameObject* templateObject)
{
    // Registering a path again replaces its earlier template.
    Templates().templates[path] = Ref<GameObject>(templateObject);
}

GameObject* Resources::LoadTemplate(std::string_view path)
{
    auto& map = Templates().templates;
    auto it = map.find(path);
    return it == map.end() ? nullptr : it->second.get();
}

}  // namespace zb
