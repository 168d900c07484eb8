// The floor of a window start: the least an SDL program does for its first picture, to set the
// game's start against. It opens SDL's video, a 405 x 720 window like the game's, an accelerated
// renderer with vsync, clears and presents once, then waits to be stopped.
//
// With ZIMBAL_STARTUP_MARKS=1 it writes the game's start-up marks on stderr (main, video, window,
// renderer, the first picture as both the loading scene's and the title's present), so that
// `startup_bench --game build/release/bench/sdl_window --game build/release/app/zimbal window`
// runs the two in turns and prints their first_frame_ms side by side; it ignores the game's arguments.
// Like the game it stops on SIGTERM or when the window is closed; with --memory it prints its peak
// resident memory (VmHWM) on stdout after a second of presenting, and stops.
//
// With --sheet N it also makes an N x N RGBA texture, fills it a band of 128 rows at a time from
// one band's worth of pixels, and draws it every frame blended and scaled, as the game draws its
// sprite sheet: the floor of a window that shows such a sheet (on Mesa's llvmpipe, the first
// blended, scaled texture alone compiles shaders that bring in some 10 MB more of LLVM's code).

#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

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
    int sheet = 0;
    for (int i = 1; i < argc; ++i) {
        memory = memory || std::strcmp(argv[i], "--memory") == 0;
        if (std::strcmp(argv[i], "--sheet") == 0 && i + 1 < argc) sheet = std::atoi(argv[++i]);
    }
    if (sheet < 0 || sheet > 16384) {
        std::fprintf(stderr, "sdl_window: --sheet takes a side of 1 to 16384 pixels\n");
        return 2;
    }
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
    SDL_Texture* texture = nullptr;
    if (sheet > 0) {
        constexpr int BAND_ROWS = 128;
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sheet, sheet);
        if (!texture) {
            std::fprintf(stderr, "sdl_window: no texture (%s)\n", SDL_GetError());
            return 1;
        }
        std::vector<Uint32> band(size_t(sheet) * BAND_ROWS, 0x80c08040u);
        for (int y = 0; y < sheet; y += BAND_ROWS) {
            const SDL_Rect rows{0, y, sheet, std::min(BAND_ROWS, sheet - y)};
            SDL_UpdateTexture(texture, &rows, band.data(), sheet * 4);
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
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
        if (texture) {
            const SDL_FRect to{10.5f, 20.25f, 300.5f, 400.75f};  // scaled, between pixels
            SDL_RenderCopyF(renderer, texture, nullptr, &to);
        }
        SDL_RenderPresent(renderer);
        if (memory && SDL_GetTicks() - start > 1000) {
            std::printf("peak_mb=%.1f\n", PeakMegabytes());
            running = false;
        }
    }
    if (texture) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
