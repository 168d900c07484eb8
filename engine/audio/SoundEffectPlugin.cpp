/*
 * Gives effect names small integer ids and plays them through the engine's audio device. LoadSound
 * answers a known name from m_byName, and otherwise loads the clip and adds it to all three
 * containers; PlaySound and NameOf turn the id back into a position. The plugin is a service of
 * the current engine, created when Current is first called.
 */
#include "engine/audio/SoundEffectPlugin.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"

namespace zb {

SoundEffectPlugin& SoundEffectPlugin::Current()
{
    Engine& engine = Engine::Current();
    if (auto* p = engine.GetService<SoundEffectPlugin>()) return *p;
    return *engine.SetService(std::make_unique<SoundEffectPlugin>());
}

int32_t SoundEffectPlugin::LoadSound(std::string_view name)
{
    if (auto it = m_byName.find(name); it != m_byName.end()) return it->second;
    if (name.empty()) {
        Log::Warning("[SoundEffectPlugin] an effect needs a name");
        return 0;
    }
    AudioClip clip = Audio::LoadClip(FileOf(name));
    // A failure is not remembered, so asking for the same name again tries the file again.
    if (!clip.valid()) {
        Log::Warning("[SoundEffectPlugin] cannot load effect '" + std::string(name) + "' from " + FileOf(name));
        return 0;
    }
    m_effects.push_back(std::move(clip));
    m_names.emplace_back(name);
    // Clips and names must grow together, since one id indexes both: id 1 is position 0 in each.
    const auto id = static_cast<int32_t>(m_effects.size());
    m_byName.emplace(std::string(name), id);
    return id;
}

void SoundEffectPlugin::PlaySound(int32_t id)
{
    if (id < 1 || static_cast<size_t>(id) > m_effects.size()) return;
    const AudioClip& clip = m_effects[static_cast<size_t>(id) - 1];
    // A device swapped in after loading (a test installing its own) no longer knows the sound.
    if (!clip.valid()) return;
    Audio::Device().Play(clip.sound(), 1.0f, false);
}

std::string SoundEffectPlugin::NameOf(int32_t id) const
{
    if (id < 1 || static_cast<size_t>(id) > m_names.size()) return {};
    return m_names[static_cast<size_t>(id) - 1];
}

}  // namespace zb
