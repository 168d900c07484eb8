/*
 * Keeps shares in a list and throws from OnCall when a recorded line contains the scripted text.
 */
#include "engine/services/RecordingAndroidBridge.hpp"

namespace zb {

// The base is built before m_shares, so the callback must not run until construction is over.
RecordingAndroidBridge::RecordingAndroidBridge(int sdkInt)
    : DesktopAndroidBridge(
          [this](const SharedIntent& share) {
              m_shares.push_back(share);
              return std::string();
          },
          sdkInt)
{
}

void RecordingAndroidBridge::OnCall(const std::string& line)
{
    if (!m_failOn.empty() && line.find(m_failOn) != std::string::npos)
        throw AndroidBridgeError("scripted failure in: " + line);
}

}  // namespace zb
