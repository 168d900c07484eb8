/*
 * Loads clips through Audio and checks that a clip still belongs to the current engine's device.
 */
#include "engine/audio/AudioClip.hpp"

#include "engine/audio/Audio.hpp"
#include "engine/core/Engine.hpp"

namespace zb {

AudioClip AudioClip::Load(std::string_view path) { return Audio::LoadClip(path); }

bool AudioClip::valid() const
{
    // Tested first because Audio::Device needs a current engine.
    if (m_sound == 0 || !Engine::CurrentOrNull()) return false;
    return Audio::Device().serial() == m_device;
}

}  // namespace zb
