#pragma once
// The phone's native sound-effect player, as the game sees it: short sounds loaded once by name
// and then played by an integer id, at once and without blocking the frame. A name becomes the
// packed file "SE/" + name + ".wav" ("bt" -> SE/bt.wav). On the desktop and in headless runs it
// plays through the engine's audio device, so tests read its plays from the recording device.
// One plugin per engine, reached through Current().
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace zb {

class SoundEffectPlugin {
public:
    static SoundEffectPlugin& Current();

    // The id of the effect, > 0, valid for the rest of the run; loading a name again gives the
    // same id. 0, with a log line, when the file is missing or not a playable sound.
    int32_t LoadSound(std::string_view name);
    // Starts the effect at full volume; an id that load never returned plays nothing.
    void PlaySound(int32_t id);

    // The name an id was loaded under; empty for an unknown id.
    std::string NameOf(int32_t id) const;

    static std::string FileOf(std::string_view name) { return "SE/" + std::string(name) + ".wav"; }

private:
    std::vector<AudioClip> m_effects;  // id n is m_effects[n - 1]
    std::vector<std::string> m_names;
    std::map<std::string, int32_t, std::less<>> m_byName;
};

}  // namespace zb
