/*
 * Numbers devices across the whole process from 1, so a default clip's 0 matches none.
 */
#include "engine/audio/AudioDevice.hpp"

#include <atomic>

namespace zb {

namespace {
std::atomic<uint64_t> g_nextSerial{1};
}

AudioDevice::AudioDevice() : m_serial(g_nextSerial++) {}

}  // namespace zb
