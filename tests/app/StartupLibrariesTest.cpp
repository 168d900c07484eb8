// The game's executable starts without SDL's image, font and mixer libraries and the codecs
// under them: the dynamic loader's list of what it maps before main (what ldd prints) names none
// of them, so they cost the first picture nothing. They open later, when first called. (The web
// build links them whole.)
#ifndef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessTag.hpp"

extern char** environ;

namespace {

std::string LibrariesLoadedAtStart()
{
    const std::string out = ::testing::TempDir() + "startup_libraries_" + ProcessTag() + ".txt";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back("LD_TRACE_LOADED_OBJECTS=1");  // the loader lists what it maps, and stops
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = ZIMBAL_GAME_EXE;
    char* argv[] = {exe.data(), nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &files, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed) return "";
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(out.c_str());
    return text.str();
}

TEST(StartupLibraries, CompanionsAreNotLoadedBeforeMain)
{
    const std::string listed = LibrariesLoadedAtStart();
    ASSERT_NE(listed.find("libSDL2-2.0.so.0"), std::string::npos) << "no loader list:\n" << listed;
    for (const char* late : {"libSDL2_image", "libSDL2_ttf", "libSDL2_mixer", "libfluidsynth", "libharfbuzz"})
        EXPECT_EQ(listed.find(late), std::string::npos) << late << " is loaded at start:\n" << listed;
}

}  // namespace
#endif
