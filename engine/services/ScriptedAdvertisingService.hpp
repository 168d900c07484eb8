#pragma once
// An advertising service for tests: placements are ready when the test says so, and each advert
// shown waits until the test answers it (Answer) or, with an automatic answer set, is answered in
// the next frame. It records what the game asked, so a test can check "nothing was requested".
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.hpp"
#include "engine/services/AdvertisingService.hpp"

namespace zb {

class Engine;

class ScriptedAdvertisingService final : public AdvertisingService, public EngineSystem {
public:
    explicit ScriptedAdvertisingService(Engine& engine);
    ~ScriptedAdvertisingService() override;

    void Initialize(const std::string& gameId) override;
    bool isInitialized() const override { return !m_gameId.empty(); }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId, ResultHandler handler) override;
    void SetBannerPosition(BannerPosition position) override { m_bannerPosition = position; }
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;
    void Update() override;  // delivers automatic answers

    // Script.
    void SetReady(const std::string& placementId, bool ready) { m_ready[placementId] = ready; }
    void SetAllReady(bool ready) { m_allReady = ready; }
    // Every later advert (and those waiting) is answered with this in the next frame; nullopt: wait for Answer.
    void SetAutoAnswer(std::optional<ShowResult> result) { m_autoAnswer = result; }
    // Answers the oldest waiting advert; false when none waits.
    bool Answer(ShowResult result);

    // What the game did.
    const std::string& gameId() const { return m_gameId; }
    int initializeCalls() const { return m_initializeCalls; }
    const std::vector<std::string>& shown() const { return m_shown; }  // placements of every Show, in order
    size_t waiting() const { return m_waiting.size(); }
    bool bannerShowing() const { return m_bannerShowing; }
    const std::string& bannerPlacement() const { return m_bannerPlacement; }
    BannerPosition bannerPosition() const { return m_bannerPosition; }
    int bannerShows() const { return m_bannerShows; }
    int bannerHides() const { return m_bannerHides; }

private:
    struct Waiting {
        std::string placement;
        ResultHandler handler;
    };
    Engine& m_engine;
    std::string m_gameId;
    int m_initializeCalls = 0;
    std::map<std::string, bool> m_ready;
    bool m_allReady = false;
    std::optional<ShowResult> m_autoAnswer;
    std::deque<Waiting> m_waiting;
    std::vector<std::string> m_shown;
    BannerPosition m_bannerPosition = BannerPosition::BOTTOM_CENTER;
    bool m_bannerShowing = false;
    std::string m_bannerPlacement;
    int m_bannerShows = 0, m_bannerHides = 0;
};

}  // namespace zb
