#include "src/data/GameSettings.hpp"

#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/services/DisplayName.hpp"
#include "src/framework/ToastNotice.hpp"

namespace {
constexpr size_t MAX_SETTINGS_BYTES = size_t{64} * 1024;

bool ReadFlag(const nlohmann::json& j, const char* key, bool& out, std::string& error)
{
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_boolean()) {
        error = std::string("\"") + key + "\" is not true or false";
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadCount(const nlohmann::json& j, const char* key, int& out, std::string& error)
{
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000000) {
        error = std::string("\"") + key + "\" is not a count";
        return false;
    }
    out = static_cast<int>(it->get<long long>());
    return true;
}
}  // namespace

std::string GameSettings::FilePath() { return zb::Engine::Current().persistentDataPath() + "/" + FILE_NAME; }

std::string GameSettings::ToJson() const
{
    nlohmann::json j;
    j["aimGuide"] = m_aimGuide;
    j["colourBlind"] = m_colourBlind;
    j["vibration"] = m_vibration;
    j["aimHintShots"] = m_aimHintShots;
    if (!m_playerName.empty()) j["playerName"] = m_playerName;
    j["fullScreen"] = m_fullScreen;
    return j.dump(2) + "\n";
}

bool GameSettings::FromJson(const std::string& text, std::string& error)
{
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    bool aim = m_aimGuide, colours = m_colourBlind, vibration = m_vibration, full = m_fullScreen;
    int hintShots = m_aimHintShots;
    if (!ReadFlag(j, "aimGuide", aim, error) || !ReadFlag(j, "colourBlind", colours, error) ||
        !ReadFlag(j, "vibration", vibration, error) || !ReadCount(j, "aimHintShots", hintShots, error) ||
        !ReadFlag(j, "fullScreen", full, error))
        return false;
    std::string name = m_playerName;
    if (auto it = j.find("playerName"); it != j.end()) {
        // The server has the last word on names; here only its type and length are checked.
        if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 64) {
            error = "\"playerName\" is not a short text";
            return false;
        }
        name = it->get<std::string>();
    }
    m_aimGuide = aim;
    m_colourBlind = colours;
    m_vibration = vibration;
    m_aimHintShots = hintShots;
    m_fullScreen = full;
    m_playerName = name;
    return true;
}

void GameSettings::Load()
{
    const std::string path = FilePath();
    if (!zb::SafeFile::Present(path) && !zb::SafeFile::Unknown(path)) return;
    std::string error;
    zb::SafeFile::ReadProblem problem = zb::SafeFile::ReadProblem::NONE;
    std::optional<std::string> text = zb::SafeFile::ReadAll(path, MAX_SETTINGS_BYTES, error, &problem);
    if (text && FromJson(*text, error)) return;
    if (problem == zb::SafeFile::ReadProblem::CANNOT_OPEN || problem == zb::SafeFile::ReadProblem::READ_FAILED) {
        // Nothing is known to be wrong with the file; writing over it would lose it for good.
        m_writesHeld = true;
        zb::Log::Alert("[GameSettings] " + error +
                       "; the file is left as it is, the defaults are used and this "
                       "run keeps changes only until it ends");
        WriteFailed();
        return;
    }
    std::string asideError;
    const std::string aside = zb::SafeFile::MoveAside(path, asideError);
    zb::Log::Error("[GameSettings] " + path + " cannot be read (" + error + "); kept as " +
                   (aside.empty() ? "it is (" + asideError + ")" : aside) + ", the defaults are used");
}

bool GameSettings::Save(bool tellFailure)
{
    if (m_writesHeld) {
        if (tellFailure) WriteFailed();
        return false;
    }
    const std::string path = FilePath();
    std::string error;
    const std::string aside = zb::SafeFile::MoveAsideUnlessFile(path, error);
    if (!aside.empty()) zb::Log::Error("[GameSettings] " + path + " was not a file; kept as " + aside);
    if (error.empty() && zb::SafeFile::Replace(path, ToJson(), error)) {
        m_failing = false;
        return true;
    }
    zb::Log::Error("[GameSettings] not written, the previous file is kept: " + error);
    if (tellFailure) WriteFailed();
    return false;
}

void GameSettings::WriteFailed()
{
    if (m_failing) return;
    m_failing = true;
    if (!ToastNotice::ShowUnlessBusy(SAVE_FAILED_TEXT)) m_noticeOwed = true;
}

std::string GameSettings::FriendlyName()
{
    static constexpr const char* FIRST[] = {"Brisk", "Lucky", "Quiet", "Bold",   "Sunny", "Swift", "Clever", "Merry",
                                            "Brave", "Calm",  "Jolly", "Nimble", "Witty", "Keen",  "Steady", "Mellow"};
    static constexpr const char* SECOND[] = {"Otter",  "Comet", "Falcon", "Maple", "Pebble", "Tiger",
                                             "Rocket", "Heron", "Badger", "Cedar", "Lynx",   "Puffin",
                                             "Marten", "Ember", "Walrus", "Kite"};
    std::random_device device;
    const unsigned a = device(), b = device(), n = device();
    return std::string(FIRST[a % 16]) + " " + SECOND[b % 16] + " " + std::to_string(10 + n % 90);
}

const std::string& GameSettings::PlayerName()
{
    if (m_playerName.empty()) {
        m_playerName = FriendlyName();
        Save();
    }
    return m_playerName;
}

bool GameSettings::SetPlayerName(const std::string& name)
{
    if (!zb::DisplayNameProblem(name).empty()) return false;
    m_playerName = name;
    Save();
    return true;
}

void GameSettings::SetAimGuide(bool on)
{
    m_aimGuide = on;
    Save();
}

void GameSettings::SetColourBlind(bool on)
{
    m_colourBlind = on;
    Save();
}

void GameSettings::SetVibration(bool on)
{
    m_vibration = on;
    Save();
}

void GameSettings::CountAimHintShot(int enough)
{
    if (m_aimHintShots >= enough) return;
    ++m_aimHintShots;
    // Bookkeeping, not a choice of the player's: a count that cannot be written only means the
    // hint shows once more, which is not worth a notice over the game.
    Save(false);
}

void GameSettings::SetFullScreen(bool on)
{
    m_fullScreen = on;
    Save();
}

void GameSettings::Awake()
{
    // A write cut short by a killed process leaves its temporary file; the game holding the data
    // folder is the only writer here.
    zb::SafeFile::RemoveStaleTemporaries(FilePath());
    Load();
}

void GameSettings::Start()
{
    if (m_noticeOwed && ToastNotice::ShowUnlessBusy(SAVE_FAILED_TEXT)) m_noticeOwed = false;
}
