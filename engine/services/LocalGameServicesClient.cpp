#include "engine/services/LocalGameServicesClient.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/core/Engine.hpp"
#include "engine/core/Input.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/SafeFile.hpp"
#include "engine/services/DisplayName.hpp"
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

// "YYYY-MM-DD".
bool IsDay(const std::string& s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

std::string LocalGameServicesClient::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char day[16];
    std::strftime(day, sizeof day, "%Y-%m-%d", &utc);
    return day;
}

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
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.leaderboardId == id && e.player == m_playerName; });
    if (it != m_entries.end() && it->score >= score) return true;  // the board keeps the best
    std::vector<Entry> before = m_entries;
    if (it != m_entries.end()) {
        it->score = score;
        it->day = Today();
    } else {
        m_entries.push_back({id, m_playerName, score, Today()});
    }
    SortBestFirst(m_entries);
    if (Store()) return true;
    m_entries = std::move(before);  // what the board shows is what the file holds
    return false;
}

void LocalGameServicesClient::ReportGame(int64_t score, const std::string& leaderboardId, const std::string& record,
                                         ResultHandler handler)
{
    if (!m_online || record.empty()) return ReportScore(score, leaderboardId, std::move(handler));
    // The local file keeps the score as always; the answer the game gets is the server's.
    ReportScore(score, leaderboardId, {});
    if (!m_initialized || !m_activated || !m_signedIn) {
        m_pending.push_back({std::move(handler), false});
        return;
    }
    m_online->Submit(record, [this, handler = std::move(handler)](bool verified, const std::string& message) {
        Debug("the online board answered: " + message);
        if (verified && m_viewOpen) m_online->Fetch();
        if (handler) handler(verified);
    });
}

void LocalGameServicesClient::SetDisplayName(const std::string& name)
{
    m_displayName = name;
    if (m_online) m_online->SetName(name);
}

void LocalGameServicesClient::OpenNameEntry()
{
    m_naming = true;
    m_nameMessage.clear();
    m_engine.input().OpenTextEntry(m_displayName, DISPLAY_NAME_MAX_CHARS);
}

void LocalGameServicesClient::CloseNameEntry()
{
    m_naming = false;
    m_nameMessage.clear();
    m_engine.input().CloseTextEntry();
}

void LocalGameServicesClient::KeepName(const std::string& name)
{
    std::string problem = DisplayNameProblem(name);
    if (!problem.empty()) {
        // Said in the entry, which stays open on what was typed so it can be put right.
        problem[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(problem[0])));
        m_nameMessage = problem;
        m_engine.input().OpenTextEntry(name, DISPLAY_NAME_MAX_CHARS);
        return;
    }
    CloseNameEntry();
    SetDisplayName(name);
    Debug("the player is now shown as " + name);
    if (m_nameChosen) m_nameChosen(name);
}

void LocalGameServicesClient::ShowLeaderboardUI()
{
    m_viewOpen = true;
    m_page = 0;
    if (m_online) m_online->Fetch();
}

void LocalGameServicesClient::Update()
{
    if (m_online) m_online->Poll();
    if (m_naming) {
        const TextEntry& entry = m_engine.input().textEntry();
        if (!entry.open) {
            m_naming = false;  // someone else took the entry over
        } else if (entry.ending == TextEntry::Ending::KEPT) {
            KeepName(std::string(entry.text));
        } else if (entry.ending == TextEntry::Ending::CANCELLED) {
            CloseNameEntry();
        }
    }
    std::vector<Pending> due;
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

    if (m_naming) return DrawNameEntry();
    if (m_online)
        DrawOnline();
    else
        DrawLocalRows(300, 12);

    GUI::SetFont(look.font);
    GUI::SetFontSize(40);
    GUI::SetContentColor(Color::White());
    GUI::SetButtonSprite(look.button);
    if (m_online) {
        // The server renames the player's row with their next game, not before.
        const std::optional<OnlineBoard::Row> self = m_online->standing().self;
        look.Text({64, 990, 592, 28},
                  self && self->name != m_displayName ? "Your next game shows you as " + m_displayName
                                                      : "You are shown as " + m_displayName,
                  22, faint, TextAlign::Center, false);
        GUI::SetFont(look.font);
        GUI::SetFontSize(40);
        GUI::SetContentColor(Color::White());
        if (GUI::Button({90, 1030, 260, 90}, NAME_BUTTON)) OpenNameEntry();
        if (GUI::Button({370, 1030, 260, 90}, "CLOSE")) m_viewOpen = false;
    } else if (GUI::Button({210, 1020, 300, 100}, "CLOSE")) {
        m_viewOpen = false;
    }
    GUI::SetFontSize(24);
    GUI::SetAlignment(TextAlign::Left);
    GUI::SetButtonSprite("");
    GUI::SetFont("");
}

void LocalGameServicesClient::DrawNameEntry()
{
    const ServiceOverlayLook& look = ServiceOverlayLook::Current();
    const Color faint{look.ink.r, look.ink.g, look.ink.b, 0.55f};
    const TextEntry& entry = m_engine.input().textEntry();
    look.Text({64, 300, 592, 44}, "YOUR NAME", 34, look.ink, TextAlign::Center, true);
    look.Text({64, 350, 592, 32}, "Shown beside your scores on the online board", 22, faint, TextAlign::Center, false);
    // The field (a browser lays its own input over this same place), the text with its caret.
    const Rect field{90, 420, 540, 96};
    GUI::DrawRect(field, Color{look.ink.r, look.ink.g, look.ink.b, 0.35f});
    GUI::DrawRect({field.x + 4, field.y + 4, field.width - 8, field.height - 8}, Color::White());
    look.Text({field.x + 24, field.y + 22, field.width - 48, 56}, entry.text + "|", 40, look.ink, TextAlign::Left,
              true);
    look.Text({field.x, 524, field.width, 30},
              std::to_string(CountCharacters(entry.text)) + " of " + std::to_string(DISPLAY_NAME_MAX_CHARS) +
                  " characters",
              20, faint, TextAlign::Right, false);
    if (!m_nameMessage.empty())
        look.Text({field.x, 568, field.width, 72}, m_nameMessage, 24, Color{0.8f, 0.12f, 0.1f, 1}, TextAlign::Center,
                  true);  // up to two lines
    look.Text({64, 660, 592, 30}, "Enter keeps it, Esc cancels", 22, faint, TextAlign::Center, false);

    GUI::SetFont(look.font);
    GUI::SetFontSize(40);
    GUI::SetContentColor(Color::White());
    GUI::SetButtonSprite(look.button);
    if (GUI::Button({370, 1030, 260, 90}, KEEP_BUTTON))
        KeepName(std::string(entry.text));
    else if (GUI::Button({90, 1030, 260, 90}, CANCEL_BUTTON))
        CloseNameEntry();
    GUI::SetFontSize(24);
    GUI::SetAlignment(TextAlign::Left);
    GUI::SetButtonSprite("");
    GUI::SetFont("");
}

void LocalGameServicesClient::DrawLocalRows(float top, int maxRows) const
{
    const ServiceOverlayLook& look = ServiceOverlayLook::Current();
    const Color faint{look.ink.r, look.ink.g, look.ink.b, 0.55f};
    // Columns: rank, player, the day the score was set, score. Best first within each board, as
    // entries() keeps them; the rank starts again on each board.
    constexpr float rankX = 80, nameX = 178, dayX = 400, scoreRight = 640, rowH = 58;
    look.Text({rankX, top - 50, 90, 36}, "RANK", 24, faint, TextAlign::Left, true);
    look.Text({nameX, top - 50, 210, 36}, "PLAYER", 24, faint, TextAlign::Left, true);
    look.Text({dayX, top - 50, 150, 36}, "DATE", 24, faint, TextAlign::Left, true);
    look.Text({540, top - 50, scoreRight - 540, 36}, "SCORE", 24, faint, TextAlign::Right, true);
    int shown = 0, rank = 0;
    const std::string* board = nullptr;
    for (const Entry& e : m_entries) {
        if (shown == maxRows) break;
        if (!board || *board != e.leaderboardId) {
            board = &e.leaderboardId;
            rank = 0;
        }
        ++rank;
        const float y = top + rowH * float(shown);
        const bool you = e.player == m_playerName;
        if (you)
            GUI::DrawRect({64, y, 592, rowH - 6}, Color{look.accent.r, look.accent.g, look.accent.b, 0.45f});
        else if (shown % 2 == 1)
            GUI::DrawRect({64, y, 592, rowH - 6}, Color{look.ink.r, look.ink.g, look.ink.b, 0.06f});
        const float textY = y + 8;
        look.Text({rankX, textY, 90, 44}, std::to_string(rank), 32, look.ink, TextAlign::Left, true);
        look.Text({nameX, textY, 220, 44}, you ? e.player + "  (you)" : e.player, 28, look.ink, TextAlign::Left, you);
        look.Text({dayX, textY + 6, 150, 36}, e.day.empty() ? "-" : e.day, 22, faint, TextAlign::Left, false);
        look.Text({540, textY, scoreRight - 540, 44}, std::to_string(e.score), 32, look.ink, TextAlign::Right, true);
        ++shown;
    }
    if (m_entries.empty()) {
        look.Text({60, top + 220, 600, 60}, "No scores yet", 44, look.ink, TextAlign::Center, true);
        look.Text({60, top + 300, 600, 44}, "Finish a game to set the first one", 28, faint, TextAlign::Center, false);
    }
}

void LocalGameServicesClient::DrawOnline()
{
    const ServiceOverlayLook& look = ServiceOverlayLook::Current();
    const Color faint{look.ink.r, look.ink.g, look.ink.b, 0.55f};
    const OnlineBoard::FetchState state = m_online->fetchState();
    if (state == OnlineBoard::FetchState::LOADING) {
        look.Text({60, 520, 600, 60}, "Loading the board", 44, look.ink, TextAlign::Center, true);
        return;
    }
    if (state != OnlineBoard::FetchState::READY) {
        // The server cannot be reached: this device's own board, under a note saying so.
        const Rect note{64, 236, 592, 64};
        GUI::DrawRect(note, Color{look.heading.r, look.heading.g, look.heading.b, 0.25f});
        look.Text({note.x, note.y + 8, note.width, 48}, "offline", 34, look.ink, TextAlign::Center, true);
        look.Text({note.x, note.y + 70, note.width, 32}, "No connection to the online board: this device's scores", 20,
                  faint, TextAlign::Center, false);
        DrawLocalRows(420, 10);
        return;
    }

    const OnlineBoard::Standing standing = m_online->standing();
    constexpr float rankX = 80, nameX = 180, scoreRight = 640, rowH = 56, top = 300;
    const int pages = std::max<int>(1, (static_cast<int>(standing.top.size()) + ROWS_PER_PAGE - 1) / ROWS_PER_PAGE);
    m_page = std::clamp(m_page, 0, pages - 1);
    look.Text({64, 236, 592, 30}, "ONLINE  TOP " + std::to_string(OnlineBoard::TOP_ROWS), 22, faint, TextAlign::Center,
              true);
    look.Text({rankX, 266, 90, 30}, "RANK", 22, faint, TextAlign::Left, true);
    look.Text({nameX, 266, 300, 30}, "PLAYER", 22, faint, TextAlign::Left, true);
    look.Text({420, 266, scoreRight - 420, 30}, "SCORE", 22, faint, TextAlign::Right, true);
    auto row = [&](float y, const OnlineBoard::Row& r, bool you, bool shade) {
        if (you)
            GUI::DrawRect({64, y, 592, rowH - 6}, Color{look.accent.r, look.accent.g, look.accent.b, 0.45f});
        else if (shade)
            GUI::DrawRect({64, y, 592, rowH - 6}, Color{look.ink.r, look.ink.g, look.ink.b, 0.06f});
        look.Text({rankX, y + 7, 90, 42}, std::to_string(r.rank), 30, look.ink, TextAlign::Left, true);
        look.Text({nameX, y + 7, 300, 42}, r.name, 28, look.ink, TextAlign::Left, you);
        look.Text({420, y + 7, scoreRight - 420, 42}, std::to_string(r.score), 30, look.ink, TextAlign::Right, true);
    };
    const size_t first = static_cast<size_t>(m_page) * ROWS_PER_PAGE;
    for (size_t i = first; i < standing.top.size() && i < first + ROWS_PER_PAGE; ++i) {
        const OnlineBoard::Row& r = standing.top[i];
        const bool you = standing.self && standing.self->rank == r.rank && standing.self->name == r.name &&
                         standing.self->score == r.score;
        row(top + rowH * float(i - first), r, you, (i - first) % 2 == 1);
    }
    if (standing.top.empty()) look.Text({60, 480, 600, 60}, "No scores yet", 44, look.ink, TextAlign::Center, true);

    // Pages of the top, then the player's own row, wherever they stand.
    const float pagerY = top + rowH * ROWS_PER_PAGE + 6;
    look.Text({200, pagerY + 14, 320, 40},
              standing.top.empty() ? std::string()
                                   : std::to_string(first + 1) + "-" +
                                         std::to_string(std::min(standing.top.size(), first + ROWS_PER_PAGE)) + " of " +
                                         std::to_string(standing.top.size()),
              24, faint, TextAlign::Center, false);
    GUI::SetFont(look.font);
    GUI::SetFontSize(32);
    GUI::SetContentColor(Color::White());
    GUI::SetButtonSprite(look.button);
    if (m_page > 0 && GUI::Button({80, pagerY, 110, 64}, "<")) --m_page;
    if (m_page + 1 < pages && GUI::Button({530, pagerY, 110, 64}, ">")) ++m_page;
    GUI::SetButtonSprite("");
    const float selfY = pagerY + 76;
    if (standing.self) {
        look.Text({64, selfY - 26, 592, 26}, "YOU", 20, faint, TextAlign::Left, true);
        row(selfY, *standing.self, true, false);
    } else {
        look.Text({64, selfY + 8, 592, 40}, "Finish a game to get on the board", 26, faint, TextAlign::Center, false);
    }
}

std::vector<LocalGameServicesClient::Entry> LocalGameServicesClient::Parse(const std::string& text, int& damaged)
{
    std::vector<Entry> entries;
    damaged = 0;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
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
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        const size_t t3 = t2 == std::string::npos ? t2 : line.find('\t', t2 + 1);
        bool ok = t2 != std::string::npos && t1 > 0 && t2 > t1 + 1 &&
                  (t3 == std::string::npos || line.find('\t', t3 + 1) == std::string::npos);
        int64_t score = 0;
        std::string day;
        if (ok) {
            const char* first = line.data() + t2 + 1;
            const char* last = line.data() + (t3 == std::string::npos ? line.size() : t3);
            auto [end, ec] = std::from_chars(first, last, score);
            ok = ec == std::errc() && end == last && first != last && score >= 0;
            if (t3 != std::string::npos) {
                day = line.substr(t3 + 1);
                ok = ok && IsDay(day);
            }
        }
        if (!ok) {
            Log::Warning("Game services: leaderboard file line " + std::to_string(number) + " is damaged and skipped");
            ++damaged;
            continue;
        }
        entries.push_back({line.substr(0, t1), line.substr(t1 + 1, t2 - t1 - 1), score, day});
    }
    SortBestFirst(entries);
    return entries;
}

std::string LocalGameServicesClient::Format(const std::vector<Entry>& entries)
{
    std::string out = std::string(HEADER) + "\n";
    for (const Entry& e : entries)
        out += OneLine(e.leaderboardId) + "\t" + OneLine(e.player) + "\t" + std::to_string(e.score) +
               (IsDay(e.day) ? "\t" + e.day : std::string()) + "\n";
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
