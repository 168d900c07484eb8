// zimbal: the game in a window, headless for tests and the player program, or one of the tools
// (the save resaver, the effect script checker, the file manifest).
#include <iostream>
#include <string>
#include <vector>

#include "app/LaunchOptions.hpp"
#include "app/ZimbalApp.hpp"
#ifndef __EMSCRIPTEN__
#include "engine/core/LazyLibrary.hpp"  // the web build links SDL's companions whole
#endif
#include "src/data/ResaveTool.hpp"
#include "src/uieff/EffectsTool.hpp"
#include "src/devtools/ManifestTool.hpp"

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseResult parsed = ParseLaunchOptions(args);
    if (!parsed.options) {
        std::cerr << "zimbal: " << parsed.error << "\n" << LaunchUsage();
        return 2;
    }
    const LaunchOptions& options = *parsed.options;
    switch (options.command) {
        case LaunchOptions::Command::Help:
            std::cout << LaunchUsage();
            return 0;
        case LaunchOptions::Command::Resave:
            return RunResaveTool(options.resaveIn, options.resaveOut, std::cerr);
        case LaunchOptions::Command::Effects:
            return RunEffectsTool(options.effectsFile, std::cout, std::cerr);
        case LaunchOptions::Command::Replay:
            return RunReplay(options, std::cout, std::cerr);
        case LaunchOptions::Command::Manifest:
            return RunManifestTool(options.manifestDir, std::cout, std::cerr);
        case LaunchOptions::Command::Play:
            break;
    }
    const int code = RunZimbal(options, std::cout, std::cerr);
#ifndef __EMSCRIPTEN__
    zb::LazyLibrary::WaitForPreloads();  // none may still be opening a library as exit begins
#endif
    return code;
}
