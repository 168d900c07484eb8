#include "src/game/GameRecorder.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <tuple>
#include <vector>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/platform/SafeFile.hpp"
#include "src/data/SaveData.hpp"
#include "src/framework/ToastNotice.hpp"
#include "src/game/BallManager.hpp"
#include "src/game/Block.hpp"
#include "src/game/BlockManager.hpp"
#include "src/game/InGame.hpp"

// What the record reader lets a record do is what the game lets a player do.
static_assert(ShotRecord::MAX_AIM_DEGREES == InGame::MAX_AIM_DEGREES);
static_assert(ShotRecord::MAX_BALLS == BallManager::MAX_BALLS);
// The recall button's first fixed step, at the engine's 50 steps a second, as
// BallManager::CanRecall counts it (both times are whole numbers of steps).
static_assert(ShotRecord::FIRST_RECALL_STEP == static_cast<int32_t>(BallManager::FIRE_INTERVAL * 50) +
                                                   static_cast<int32_t>(BallManager::RECALL_AFTER_SECONDS * 50));

bool GameRecorder::s_failing = false;

namespace {

// The float's bits (std::bit_cast is missing from LLVM 14's libc++, which the web build uses).
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
constexpr size_t MAX_RECORD_BYTES = 4 << 20;

// A best record this game cannot read (damaged, or played under other rules) is put beside it
// under the first free name "best-unread-N.zrp" instead of being written over.
void KeepAside(const std::string& path, const std::string& folder, const std::string& why)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = folder + "/best-unread-" + std::to_string(n) + ".zrp";
        if (zb::SafeFile::Exists(aside)) continue;
        std::error_code ec;
        std::filesystem::rename(path, aside, ec);
        std::string line = "[GameRecorder] " + path;
        line += " cannot be read (" + why + ")";
        line += ec ? "; it is left as it is" : "; it is kept as " + aside;
        zb::Log::Error(line);
        return;
    }
}

uint64_t NewSeed()
{
    zb::RandomGenerator& g = zb::Random::Generator();
    return (static_cast<uint64_t>(g.NextU32()) << 32) | g.NextU32();
}
}  // namespace

std::string GameRecorder::Folder() { return zb::Engine::Current().persistentDataPath() + "/replays"; }
std::string GameRecorder::RecentPath(int n) { return Folder() + "/recent-" + std::to_string(n) + ".zrp"; }
std::string GameRecorder::BestPath() { return Folder() + "/best.zrp"; }
std::string GameRecorder::CurrentPath() { return Folder() + "/current.zrp"; }

std::optional<ShotRecord> GameRecorder::ReadFile(const std::string& path, std::string& error, bool followLinks)
{
    std::optional<std::string> text = zb::SafeFile::ReadAll(path, MAX_RECORD_BYTES, error, nullptr, followLinks);
    if (!text) return std::nullopt;
    return ShotRecord::FromText(*text, error);
}

bool GameRecorder::WriteFile(const std::string& path, const ShotRecord& record)
{
    // As with the save: what is not a regular file at a kept name (a folder, a link) is set
    // aside, never written through or left to fail every write.
    std::string error;
    for (const std::string& name : {Folder(), path}) {
        const bool folder = name == Folder();
        if (folder && (!zb::SafeFile::Present(name) || std::filesystem::is_directory(name))) continue;
        const std::string aside =
            folder ? zb::SafeFile::MoveAside(name, error) : zb::SafeFile::MoveAsideUnlessFile(name, error);
        if (!aside.empty()) zb::Log::Error("[GameRecorder] " + name + " was in the way; kept as " += aside);
    }
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    if (error.empty() && zb::SafeFile::Replace(path, record.ToText(), error)) {
        s_failing = false;
        return true;
    }
    zb::Log::Error("[GameRecorder] " + path + " not written: " + error);
    // Told once while the writes keep failing, again after one has gone through.
    if (!s_failing) ToastNotice::ShowUnlessBusy(SAVE_FAILED_TEXT);
    s_failing = true;
    return false;
}

void GameRecorder::Awake()
{
    s_failing = false;
    // A write cut short by a killed process leaves its temporary file; the game holding the data
    // folder is the only writer here.
    std::vector<std::string> kept = {CurrentPath(), BestPath()};
    for (int n = 1; n <= RECENT_KEPT; ++n) kept.push_back(RecentPath(n));
    for (const std::string& path : kept) zb::SafeFile::RemoveStaleTemporaries(path);
}

std::function<bool(const std::string&)>& GameRecorder::Watcher()
{
    static std::function<bool(const std::string&)> watcher;
    return watcher;
}

uint64_t GameRecorder::FieldFingerprint()
{
    const BlockManager* blocks = BlockManager::Instance();
    const zb::GameObject* rows = blocks ? blocks->m_makePos.get() : nullptr;
    if (!rows) return 0;
    std::vector<std::tuple<uint32_t, uint32_t, int32_t, int32_t, int32_t>> cells;
    for (size_t i = 0; i < rows->childCount(); ++i) {
        const zb::GameObject* child = rows->GetChild(i);
        if (!child || !child->activeSelf()) continue;
        const Block* b = child->GetComponent<Block>();
        if (!b) continue;
        const zb::Vector3 p = child->transform().localPosition();
        cells.emplace_back(FloatBits(p.y), FloatBits(p.x), b->m_count, b->m_countMax,
                           static_cast<int32_t>(b->m_blockType));
    }
    // The order of the container's children is the pool's, not the field's.
    std::sort(cells.begin(), cells.end());
    std::string bytes;
    auto put = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(FloatBits(rows->transform().localPosition().y));
    for (const auto& [y, x, count, countMax, type] : cells) {
        put(y);
        put(x);
        put(static_cast<uint32_t>(count));
        put(static_cast<uint32_t>(countMax));
        put(static_cast<uint32_t>(type));
    }
    return ShotRecord::Check(bytes);
}

void GameRecorder::OnGameStart(bool resumed, int32_t rowsMade)
{
    m_atGameOver.reset();
    m_finishedText.clear();
    m_field = 0;
    const uint64_t seed = m_replay ? m_replay->seed : NewSeed();
    if (!resumed) {
        m_record = ShotRecord{};
        m_record.seed = seed;
        if (const SaveData* save = SaveData::Instance()) {
            m_record.startCoins = save->save.user.coin;
            m_record.startBest = save->save.user.bestScore;
        }
        zb::Random::Seed(seed);
        m_recording = true;
        return;
    }
    // A resumed game goes on recording when the kept record is the saved game's.
    std::string error;
    std::optional<ShotRecord> kept =
        zb::SafeFile::Exists(CurrentPath()) ? ReadFile(CurrentPath(), error) : std::nullopt;
    m_recording = kept && !kept->result && kept->Shots() + 1 == rowsMade;
    if (!m_recording) {
        zb::Log::Info("[GameRecorder] the resumed game has no record of its start and is not recorded" +
                      (error.empty() ? std::string() : " (" + error + ")"));
        return;
    }
    m_record = std::move(*kept);
    ShotRecord::Event reseed{ShotRecord::Event::Kind::Reseed};
    reseed.seed = NewSeed();
    zb::Random::Seed(reseed.seed);
    m_record.events.push_back(reseed);
}

void GameRecorder::OnShot(float degrees)
{
    if (!m_recording) return;
    ShotRecord::Event e;
    e.angle = degrees;
    m_record.events.push_back(e);
}

void GameRecorder::OnSpeed(float scale)
{
    if (!m_recording) return;
    const BallManager* balls = BallManager::Instance();
    ShotRecord::Event e{ShotRecord::Event::Kind::Speed};
    e.step = balls && balls->m_isStart ? balls->m_volleySteps : -1;
    e.scale = scale;
    m_record.events.push_back(e);
}

void GameRecorder::OnRecall(int32_t step)
{
    if (!m_recording) return;
    ShotRecord::Event e{ShotRecord::Event::Kind::Recall};
    e.step = step;
    m_record.events.push_back(e);
}

void GameRecorder::OnContinue()
{
    if (m_recording) m_record.events.push_back({ShotRecord::Event::Kind::Continue});
}

void GameRecorder::OnRowMade()
{
    if (m_recording) m_field = FieldFingerprint();
}

void GameRecorder::OnGameSaved()
{
    if (m_recording) WriteFile(CurrentPath(), m_record);
}

ShotRecord::Result GameRecorder::Snapshot() const
{
    ShotRecord::Result r;
    r.turns = m_record.Shots();
    if (const BlockManager* blocks = BlockManager::Instance()) r.score = blocks->m_lastcount;
    if (const BallManager* balls = BallManager::Instance()) r.balls = balls->m_count;
    if (const SaveData* save = SaveData::Instance()) {
        r.best = save->save.user.bestScore;
        r.coins = save->save.user.coin;
    }
    r.field = m_field;
    return r;
}

void GameRecorder::OnGameOver()
{
    if (m_recording) m_atGameOver = Snapshot();
}

void GameRecorder::OnGameFinished()
{
    if (!m_recording) return;
    m_recording = false;
    m_record.result = m_atGameOver ? *m_atGameOver : Snapshot();
    m_lastResult = m_record.result;
    m_finishedText = m_record.ToText();
    std::error_code ec;
    std::filesystem::create_directories(Folder(), ec);
    for (int n = RECENT_KEPT; n > 1; --n)
        if (zb::SafeFile::Exists(RecentPath(n - 1))) std::filesystem::rename(RecentPath(n - 1), RecentPath(n), ec);
    WriteFile(RecentPath(1), m_record);
    std::string error;
    std::optional<ShotRecord> best = zb::SafeFile::Exists(BestPath()) ? ReadFile(BestPath(), error) : std::nullopt;
    if (!best && zb::SafeFile::Exists(BestPath())) KeepAside(BestPath(), Folder(), error);
    // (One that could not be moved aside is not written over either.)
    const bool beaten =
        best ? !best->result || best->result->score < m_record.result->score : !zb::SafeFile::Exists(BestPath());
    if (beaten) WriteFile(BestPath(), m_record);
    std::filesystem::remove(CurrentPath(), ec);
}

void GameRecorder::OnGameAbandoned()
{
    m_recording = false;
    std::error_code ec;
    std::filesystem::remove(CurrentPath(), ec);
}
