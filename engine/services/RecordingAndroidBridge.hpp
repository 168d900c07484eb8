#pragma once
// The desktop bridge for tests: shares are kept in a list instead of reaching the clipboard, and a
// chosen method can be made to fail (throw, as a Java exception would) to test the error path.
#include <string>
#include <vector>

#include "engine/services/DesktopAndroidBridge.hpp"

namespace zb {

class RecordingAndroidBridge final : public DesktopAndroidBridge {
public:
    explicit RecordingAndroidBridge(int sdkInt = 33);

    const std::vector<SharedIntent>& shares() const { return m_shares; }
    // Every later call whose record line contains this text throws; empty: none fails.
    void FailOn(std::string text) { m_failOn = std::move(text); }

protected:
    void OnCall(const std::string& line) override;

private:
    std::vector<SharedIntent> m_shares;
    std::string m_failOn;
};

}  // namespace zb
