// How long the game takes to start, measured from outside as a player sees it: the bench reads
// CLOCK_MONOTONIC, starts the game at once (posix_spawn, no shell) and reads the moments the game
// marks on stderr with ZIMBAL_STARTUP_MARKS=1 (engine/core/StartupMarks.hpp) on the same clock.
//
//   window    runs=N main_ms=... video_ms=... window_ms=... renderer_ms=... first_frame_ms=...
//             loaded_ms=... title_ms=...
//   headless  runs=N frames1_ms=...
//
// Each figure is "median/min/max" in milliseconds after the launch over N runs (after one warm-up
// run that is not counted and makes the save). main_ms is the game about to start (the dynamic
// loader and static constructors before it), video_ms SDL's video about to start (the game's own
// work before the window), window_ms and renderer_ms the window and its renderer opened,
// first_frame_ms the first picture presented (the loading scene's), loaded_ms the game's scene
// loaded (then held back until the loading screen's least time is over and its bar is full),
// title_ms the first picture of the game's scene (the title).
// headless is the wall time of a whole "--headless --frames 1" process, exit included.
//
// Usage: startup_bench [--runs N] [--game PATH]... [window] [headless]
// The window case needs a display (an X server, e.g. Xvfb); SDL_AUDIODRIVER is set to "dummy"
// unless the environment names a driver. The game is build/.../app/zimbal beside this bench's
// folder unless --game names another; with several, their runs take turns and each line ends
// with game=PATH, to compare builds under the same load.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int DEFAULT_RUNS = 15;
constexpr int WINDOW_TIMEOUT_MS = 20000;
const char* const TITLE_MARK = "present scene=Zimbal";
const char* const FIRST_FRAME_MARK = "present scene=LoadingScene";
const char* const LOADED_MARK = "loaded scene=Zimbal";

long long NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    out.reserve(strings.size() + 1);
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

std::vector<std::string> Environment(bool marks)
{
    std::vector<std::string> env;
    bool audioNamed = false;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ZIMBAL_STARTUP_MARKS=", 0) == 0) continue;
        if (entry.rfind("SDL_AUDIODRIVER=", 0) == 0) audioNamed = true;
        env.push_back(entry);
    }
    if (!audioNamed) env.emplace_back("SDL_AUDIODRIVER=dummy");
    if (marks) env.emplace_back("ZIMBAL_STARTUP_MARKS=1");
    return env;
}

// One start of the game with its stderr on a pipe; the moments it marked, in ms after the launch.
struct Run {
    bool ok = false;
    std::map<std::string, double> marksMs;
    double wallMs = 0;
};

Run Launch(const std::string& game, std::vector<std::string> args, bool marks, const char* stopAt)
{
    Run run;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    args.insert(args.begin(), game);
    std::vector<char*> argv = Pointers(args);
    std::vector<std::string> envStrings = Environment(marks);
    std::vector<char*> envp = Pointers(envStrings);

    pid_t child = 0;
    const long long start = NowNs();
    const int spawned = ::posix_spawn(&child, game.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        std::fprintf(stderr, "startup_bench: cannot start %s\n", game.c_str());
        return run;
    }

    std::string pending;
    bool stopped = false;
    const long long deadline = start + WINDOW_TIMEOUT_MS * 1000000LL;
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        const int left = int(std::max(0LL, (deadline - NowNs()) / 1000000LL));
        if (::poll(&p, 1, left) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, size_t(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            const std::string prefix = "zimbal-mark ", stamp = " monotonic_ns=";
            const size_t at = line.rfind(stamp);
            if (line.rfind(prefix, 0) != 0 || at == std::string::npos) continue;
            const std::string what = line.substr(prefix.size(), at - prefix.size());
            const double ms = double(std::atoll(line.c_str() + at + stamp.size()) - start) / 1e6;
            run.marksMs.emplace(what, ms);
            if (stopAt && what == stopAt && !stopped) {
                ::kill(child, SIGTERM);
                stopped = true;
            }
        }
    }
    if (stopAt && !stopped) ::kill(child, SIGKILL);  // it never showed the title: do not wait
    int status = 0;
    ::waitpid(child, &status, 0);
    run.wallMs = double(NowNs() - start) / 1e6;
    ::close(pipeFds[0]);
    run.ok = stopAt ? stopped : (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return run;
}

std::string Figure(std::vector<double> values)
{
    if (values.empty()) return "none";
    std::sort(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.1f/%.1f/%.1f", values[values.size() / 2], values.front(), values.back());
    return text;
}

std::string GameBesideBench()
{
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "app" / "zimbal").string();
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = DEFAULT_RUNS;
    std::vector<std::string> games;
    bool window = false, headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--game" && i + 1 < argc) {
            games.emplace_back(argv[++i]);
        } else if (a == "window") {
            window = true;
        } else if (a == "headless") {
            headless = true;
        } else {
            std::fprintf(stderr, "usage: startup_bench [--runs N] [--game PATH]... [window] [headless]\n");
            return 2;
        }
    }
    if (!window && !headless) window = headless = true;
    if (games.empty()) games.push_back(GameBesideBench());
    for (const std::string& game : games)
        if (::access(game.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "startup_bench: no game at %s (name one with --game)\n", game.c_str());
            return 2;
        }
    std::string folder = (std::filesystem::temp_directory_path() / "zimbal-startup-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        std::fprintf(stderr, "startup_bench: no data folder could be made\n");
        return 1;
    }
    // With several games, their runs take turns, so that a machine's changing load falls on all
    // of them alike.
    const auto gameField = [&games](size_t g) { return games.size() > 1 ? " game=" + games[g] : std::string(); };
    int code = 0;
    if (window) {
        const std::vector<std::string> args{"--data-dir", folder};
        const char* const names[] = {"main", "video", "window", "renderer", FIRST_FRAME_MARK, LOADED_MARK, TITLE_MARK};
        std::vector<std::map<std::string, std::vector<double>>> figures(games.size());
        std::vector<int> good(games.size(), 0);
        for (int i = 0; i <= runs; ++i)
            for (size_t g = 0; g < games.size(); ++g) {
                const Run run = Launch(games[g], args, true, TITLE_MARK);
                if (!run.ok) {
                    std::fprintf(stderr, "startup_bench: %s run %d showed no title within %d ms\n", games[g].c_str(), i,
                                 WINDOW_TIMEOUT_MS);
                    code = 1;
                    continue;
                }
                if (i == 0) continue;  // the warm-up: the save is made, the files are in the page cache
                ++good[g];
                for (const char* name : names)
                    if (auto it = run.marksMs.find(name); it != run.marksMs.end())
                        figures[g][name].push_back(it->second);
            }
        for (size_t g = 0; g < games.size(); ++g) {
            auto& f = figures[g];
            std::printf("window    runs=%d main_ms=%s video_ms=%s window_ms=%s renderer_ms=%s first_frame_ms=%s "
                        "loaded_ms=%s title_ms=%s%s\n",
                        good[g], Figure(f["main"]).c_str(), Figure(f["video"]).c_str(), Figure(f["window"]).c_str(),
                        Figure(f["renderer"]).c_str(), Figure(f[FIRST_FRAME_MARK]).c_str(),
                        Figure(f[LOADED_MARK]).c_str(), Figure(f[TITLE_MARK]).c_str(), gameField(g).c_str());
        }
    }
    if (headless) {
        const std::vector<std::string> args{"--headless", "--frames", "1", "--data-dir", folder};
        std::vector<std::vector<double>> wall(games.size());
        for (int i = 0; i <= runs; ++i)
            for (size_t g = 0; g < games.size(); ++g) {
                const Run run = Launch(games[g], args, false, nullptr);
                if (!run.ok) {
                    std::fprintf(stderr, "startup_bench: %s headless run %d failed\n", games[g].c_str(), i);
                    code = 1;
                    continue;
                }
                if (i > 0) wall[g].push_back(run.wallMs);
            }
        for (size_t g = 0; g < games.size(); ++g)
            std::printf("headless  runs=%zu frames1_ms=%s%s\n", wall[g].size(), Figure(wall[g]).c_str(),
                        gameField(g).c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return code;
}
