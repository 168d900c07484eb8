/*
 * Keeps an offline leaderboard in memory and in a tab-separated text file. The constructor loads
 * the file, and a reported score that beats the player's best is sorted in and written out at
 * once, or undone if the write fails. Results of sign-in and score requests are decided
 * immediately but queued, and Update hands them to their handlers. What Load found on disk is
 * remembered in m_onDisk, which tells Store whether it may replace the file, must first keep the
 * old one aside, or must not write. DrawOverlay draws the sorted entries while the view is open.
 */
#include "engine/services/LocalGameServicesClient.hpp"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/services/PlatformOverlay.hpp"
#include "engine/services/ServiceOverlayLook.hpp"
#include "engine/ui/GUI.hpp"

namespace zb {

namespace {

// Parse demands exactly this first line and Format writes it, so changing it makes existing files
// count as damaged and their scores unread.
constexpr const char* HEADER = "zimbal-leaderboard 1";
constexpr std::uintmax_t MAX_FILE_BYTES = 1u << 20;  // far beyond any real local board; refuses garbage

// Tabs and line breaks separate fields and records in the file, so one inside a name would split
// it. Each becomes a space, and the length stays the same.
std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

// Groups entries by board, highest score first. The sort is stable and Record appends new entries
// at the end, so on a tie the player who reached the score first stays ahead.
void SortBestFirst(std::vector<LocalGameServicesClient::Entry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.leaderboardId != b.leaderboardId) return a.leaderboardId < b.leaderboardId;
        return a.score > b.score;
    });
}

}  // namespace

LocalGameServicesClient::LocalGameServicesClient(Engine& engine, std::string dataDir, std::string playerName)
    : m_engine(engine), m_dataDir(std::move(dataDir)), m_playerName(OneLine(std::move(playerName)))
{
    // Parse rejects a line with an empty player field, so an empty name would be written but
    // skipped on the next load.
    if (m_playerName.empty()) m_playerName = "Player";
    m_engine.AddSystem(this);
    PlatformOverlay::Attach(*this);
    Load();
}

// Undoes the constructor's registrations in reverse, so neither the overlay nor the engine keeps a
// pointer to a destroyed client.
LocalGameServicesClient::~LocalGameServicesClient()
{
    PlatformOverlay::Detach(*this);
    m_engine.RemoveSystem(this);
}

std::string LocalGameServicesClient::filePath() const
{
    return (std::filesystem::path(m_dataDir) / FILE_NAME).string();
}

void LocalGameServicesClient::Debug(const std::string& line) const
{
    if (m_debugLog) Log::Info("Game services: " + line);
}

// The configuration is ignored. Sign-in and scores are refused until both this and Activate have
// been called.
void LocalGameServicesClient::InitializeInstance(const GameServicesConfig&)
{
    m_initialized = true;
    Debug("initialised for the local player " + m_playerName);
}

// The outcome is fixed now, but the handler runs from Update, never inside this call. A refusal
// does not sign out a player who is already signed in.
void LocalGameServicesClient::Authenticate(ResultHandler handler)
{
    bool ok = m_initialized && m_activated;
    if (ok) m_signedIn = true;
    Debug(ok ? "signed in " + m_playerName : std::string("sign-in refused: the client is not activated"));
    m_pending.push_back({std::move(handler), ok});
}

// Stricter than the interface asks: a signed-out player's score is refused. Zero is a valid score,
// a negative one is not. An accepted score is on disk before this returns; only the handler waits
// for Update.
void LocalGameServicesClient::ReportScore(int64_t score, const std::string& leaderboardId, ResultHandler handler)
{
    bool ok = false;
    if (!m_initialized || !m_activated)
        Debug("score refused: the client is not activated");
    else if (!m_signedIn)
        Debug("score refused: no player is signed in");
    else if (score < 0 || leaderboardId.empty())
        Debug("score refused: " + std::to_string(score) + " for '" + leaderboardId + "'");
    else
        ok = Record(score, leaderboardId);
    m_pending.push_back({std::move(handler), ok});
}

bool LocalGameServicesClient::Record(int64_t score, const std::string& leaderboardId)
{
    std::string id = OneLine(leaderboardId);
    // Looks up the cleaned identifier, since that is the form stored. If a loaded file holds the
    // same player twice on a board, the first match is the better score because entries are kept
    // sorted.
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.leaderboardId == id && e.player == m_playerName; });
    // With a best of 500, reporting 300 or 500 succeeds without touching the file; 501 goes on to
    // be stored.
    if (it != m_entries.end() && it->score >= score) return true;  // the board keeps the best
    std::vector<Entry> before = m_entries;
    if (it != m_entries.end())
        it->score = score;
    else
        m_entries.push_back({id, m_playerName, score});
    // After sorting, the iterator may point at a different entry, so it must not be used below
    // here.
    SortBestFirst(m_entries);
    if (Store()) return true;
    m_entries = std::move(before);  // what the board shows is what the file holds
    return false;
}

void LocalGameServicesClient::Update()
{
    std::vector<Pending> due;
    // Swapping first lets a handler make new requests safely: they land in the emptied m_pending
    // and are answered at the next Update, and the vector being looped over never changes.
    due.swap(m_pending);
    for (auto& p : due)
        if (p.handler) p.handler(p.result);
}

void LocalGameServicesClient::DrawOverlay()
{
    if (!m_viewOpen) return;
    const ServiceOverlayLook& look = ServiceOverlayLook::Current();
    const Color faint{look.ink.r, look.ink.g, look.ink.b, 0.55f};

    // Opaque over the whole game: nothing of the title shows through or can be pressed.
    GUI::DrawRect({0, 0, 720, 1280}, look.backdrop);
    const Rect card{40, 170, 640, 980};
    GUI::DrawSprite(card, look.card);
    if (look.card.empty()) GUI::DrawRect(card, Color{0.93f, 0.94f, 0.97f, 1});
    const Rect ribbon{120, 120, 480, 100};
    GUI::DrawSprite(ribbon, look.ribbon, look.heading);
    look.Text({ribbon.x, ribbon.y + 24, ribbon.width, 56}, "LEADERBOARD", 40, Color::White(), TextAlign::Center, true);

    // Columns: rank, player, score. Best first within each board, as entries() keeps them; the
    // rank starts again on each board.
    constexpr float rankX = 80, nameX = 180, scoreRight = 640, rowH = 58, top = 300;
    // The last row starts at 300 + 11 * 58 = 938 and ends at 990, above the button at 1020.
    // Changing the row height or the top means working this out again.
    constexpr int maxRows = 12;  // what fits between the heading and the close button
    look.Text({rankX, 250, 90, 36}, "RANK", 24, faint, TextAlign::Left, true);
    look.Text({nameX, 250, 300, 36}, "PLAYER", 24, faint, TextAlign::Left, true);
    look.Text({420, 250, scoreRight - 420, 36}, "SCORE", 24, faint, TextAlign::Right, true);
    // shown counts rows over all boards and sets the position and the limit, while rank restarts
    // with each board.
    int shown = 0, rank = 0;
    // Points into m_entries, which must not change during the loop.
    const std::string* board = nullptr;
    for (const Entry& e : m_entries) {
        if (shown == maxRows) break;
        if (!board || *board != e.leaderboardId) {
            board = &e.leaderboardId;
            rank = 0;
        }
        ++rank;
        const float y = top + rowH * float(shown);
        // The player's own highlight takes precedence over the stripe given to every second row.
        const bool you = e.player == m_playerName;
        if (you)
            GUI::DrawRect({64, y, 592, rowH - 6}, Color{look.accent.r, look.accent.g, look.accent.b, 0.45f});
        else if (shown % 2 == 1)
            GUI::DrawRect({64, y, 592, rowH - 6}, Color{look.ink.r, look.ink.g, look.ink.b, 0.06f});
        const float textY = y + 8;
        look.Text({rankX, textY, 90, 44}, std::to_string(rank), 32, look.ink, TextAlign::Left, true);
        look.Text({nameX, textY, 300, 44}, you ? e.player + "  (you)" : e.player, 30, look.ink, TextAlign::Left, you);
        look.Text({420, textY, scoreRight - 420, 44}, std::to_string(e.score), 32, look.ink, TextAlign::Right, true);
        ++shown;
    }
    if (m_entries.empty()) {
        look.Text({60, 520, 600, 60}, "No scores yet", 44, look.ink, TextAlign::Center, true);
        look.Text({60, 600, 600, 44}, "Finish a game to set the first one", 28, faint, TextAlign::Center, false);
    }

    // The button takes its font, size and sprite from shared GUI state, so these are set just
    // before it and put back afterwards to keep them from leaking into later drawing.
    GUI::SetFont(look.font);
    GUI::SetFontSize(40);
    GUI::SetContentColor(Color::White());
    GUI::SetButtonSprite(look.button);
    if (GUI::Button({210, 1020, 300, 100}, "CLOSE")) m_viewOpen = false;
    GUI::SetFontSize(24);
    GUI::SetAlignment(TextAlign::Left);
    GUI::SetButtonSprite("");
    GUI::SetFont("");
}

// Reads one entry per line as board, player and score. Damaged lines are counted and skipped so
// the remaining ones survive, but a wrong header stops the reading with no entries. Empty text
// gives an empty board and no damage.
std::vector<LocalGameServicesClient::Entry> LocalGameServicesClient::Parse(const std::string& text, int& damaged)
{
    std::vector<Entry> entries;
    damaged = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the carriage return of a file saved with Windows line endings, which
        // would spoil the header match and the score.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (number == 1) {
            if (line != HEADER) {
                Log::Warning("Game services: the leaderboard file does not start with '" + std::string(HEADER) + "'");
                ++damaged;
                return entries;
            }
            continue;
        }
        if (line.empty()) continue;
        size_t t1 = line.find('\t');
        // When the first tab is missing, npos is passed on rather than searched from, as npos + 1
        // would wrap to 0.
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        // Requires exactly two tabs and a non-empty board and player. For "B1", "Ann" and "500"
        // joined by tabs, t1 is 2, t2 is 6 and the score starts at 7.
        bool ok = t2 != std::string::npos && t1 > 0 && t2 > t1 + 1 && line.find('\t', t2 + 1) == std::string::npos;
        int64_t score = 0;
        if (ok) {
            const char* first = line.data() + t2 + 1;
            const char* last = line.data() + line.size();
            auto [end, ec] = std::from_chars(first, last, score);
            // Reaching the end of the line rules out trailing text such as "12x", and the error
            // code catches an empty field or a number too large for int64_t.
            ok = ec == std::errc() && end == last && first != last && score >= 0;
        }
        if (!ok) {
            Log::Warning("Game services: leaderboard file line " + std::to_string(number) + " is damaged and skipped");
            ++damaged;
            continue;
        }
        entries.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), score});
    }
    // The file's order is not relied on; Record and DrawOverlay both need the sorted order.
    SortBestFirst(entries);
    return entries;
}

std::string LocalGameServicesClient::Format(const std::vector<Entry>& entries)
{
    std::string out = std::string(HEADER) + "\n";
    for (const Entry& e : entries)
        out += OneLine(e.leaderboardId) + "\t" + OneLine(e.player) + "\t" + std::to_string(e.score) + "\n";
    return out;
}

void LocalGameServicesClient::Load()
{
    const std::string path = filePath();
    SafeFile::RemoveStaleTemporaries(path);
    std::string error;
    SafeFile::ReadProblem problem = SafeFile::ReadProblem::NONE;
    std::optional<std::string> text = SafeFile::ReadAll(path, MAX_FILE_BYTES, error, &problem);
    if (!text) {
        switch (problem) {
            case SafeFile::ReadProblem::MISSING:
            // No file yet is the normal first run: the board starts empty and Store may create it.
            case SafeFile::ReadProblem::NONE:
                return;
            case SafeFile::ReadProblem::CANNOT_OPEN:
            case SafeFile::ReadProblem::READ_FAILED:
                // Nothing is known to be wrong with it: it stays, and is not written over.
                Log::Warning("Game services: " + error + "; the leaderboard file is left as it is");
                m_onDisk = OnDisk::LEAVE_ALONE;
                return;
            case SafeFile::ReadProblem::NOT_A_FILE:
            case SafeFile::ReadProblem::TOO_LARGE:
                Log::Warning("Game services: the leaderboard file " + path +
                             " is unreadable or too large; it is kept and not used");
                // The file stays in place for now; it is moved only when a score has to be stored.
                m_onDisk = OnDisk::MOVE_ASIDE;
                return;
        }
    }
    int damaged = 0;
    m_entries = Parse(*text, damaged);
    if (damaged > 0) {
        m_onDisk = OnDisk::COPY_DAMAGED;
        // Parse has already copied what it needs, so the text can be moved. It is held in memory
        // until Store has written it to the side copy.
        m_damagedText = std::move(*text);
    }
}

// Returning false makes Record roll back. With LEAVE_ALONE that holds for every new best, since
// nothing here clears that state.
bool LocalGameServicesClient::Store()
{
    std::error_code ec;
    const std::string path = filePath();
    std::string error;
    switch (m_onDisk) {
        case OnDisk::OURS:
            break;
        case OnDisk::LEAVE_ALONE:
            Log::Error("Game services: the leaderboard file " + path + " could not be opened; not writing over it");
            return false;
        case OnDisk::MOVE_ASIDE: {
            const std::string aside = SafeFile::MoveAside(path, error);
            if (aside.empty()) {
                Log::Error("Game services: cannot keep the damaged leaderboard file aside (" + error +
                           "); not writing over it");
                return false;
            }
            Log::Warning("Game services: the damaged leaderboard file was kept as " + aside);
            break;
        }
        case OnDisk::COPY_DAMAGED:
            // The damaged file goes aside once, before our first write replaces it.
            if (!SafeFile::Replace(path + ".damaged", m_damagedText, error)) {
                Log::Error("Game services: cannot keep the damaged leaderboard file aside (" + error +
                           "); not writing over it");
                return false;
            }
            Log::Warning("Game services: the damaged leaderboard file was kept as " + path + ".damaged");
            // Cleared only after the copy succeeded; after a failure the text is still there for
            // the next attempt.
            m_damagedText.clear();
            break;
    }
    // Set once the old content is secured, even if the write below fails. Otherwise a retry would
    // enter COPY_DAMAGED again and replace the kept copy with the now empty text.
    m_onDisk = OnDisk::OURS;
    // The error code is there to prevent an exception and is not checked, because a missing
    // directory makes the Replace below fail and be logged.
    std::filesystem::create_directories(m_dataDir, ec);
    if (!SafeFile::Replace(path, Format(m_entries), error)) {
        Log::Error("Game services: cannot replace " + path + " (" + error + ")");
        return false;
    }
    return true;
}

}  // namespace zb
