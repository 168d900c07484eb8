// The floor of a window start: the least an SDL program does for its first picture, to set the
// game's start against. It opens SDL's video, a 405 x 720 window like the game's, an accelerated
// renderer with vsync, clears and presents once, then waits to be stopped.
//
// With ZIMBAL_STARTUP_MARKS=1 it writes the game's start-up marks on stderr (main, video, window,
// renderer, the first picture as both the loading scene's and the title's present), so that
// `startup_bench --game build/release/bench/sdl_window --game build/release/app/zimbal window`
// runs the two in turns and prints their first_frame_ms side by side. Its arguments are ignored.
// Like the game it stops on SIGTERM or when the window is closed; with --memory it prints its peak
// resident memory (VmHWM) on stdout after a second of presenting, and stops.

#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool g_marks = false;

void Mark(const char* what)
{
    if (!g_marks) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(stderr, "zimbal-mark %s monotonic_ns=%lld\n", what,
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

double PeakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* marks = std::getenv("ZIMBAL_STARTUP_MARKS");
    g_marks = marks && std::strcmp(marks, "1") == 0;
    bool memory = false;
    for (int i = 1; i < argc; ++i) memory = memory || std::strcmp(argv[i], "--memory") == 0;
    Mark("main");
    Mark("video");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "sdl_window: no video (%s)\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("sdl_window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 405, 720,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "sdl_window: no window (%s)\n", SDL_GetError());
        return 1;
    }
    Mark("window");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        std::fprintf(stderr, "sdl_window: no renderer (%s)\n", SDL_GetError());
        return 1;
    }
    Mark("renderer");
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    Mark("present scene=LoadingScene");
    Mark("loaded scene=Zimbal");
    Mark("present scene=Zimbal");
    const Uint32 start = SDL_GetTicks();
    for (bool running = true; running;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
        if (memory && SDL_GetTicks() - start > 1000) {
            std::printf("peak_mb=%.1f\n", PeakMegabytes());
            running = false;
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
