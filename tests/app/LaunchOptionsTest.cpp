#include <gtest/gtest.h>

#include "app/LaunchOptions.hpp"

TEST(LaunchOptions, ReadsTheFlagsOfAHeadlessAutoplayRun)
{
    ParseResult r =
        ParseLaunchOptions({"--headless", "--autoplay", "--seed", "42", "--turns", "30", "--data-dir", "/tmp/z"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_EQ(r.options->turns, 30);
    EXPECT_EQ(r.options->dataDir, "/tmp/z");
    EXPECT_FALSE(r.options->dev);
    EXPECT_TRUE(ParseLaunchOptions({"--dev"}).options->dev);
}

TEST(LaunchOptions, ToolsTakeExactlyTheirArguments)
{
    ParseResult r = ParseLaunchOptions({"resave", "in.xml", "out.xml"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->command, LaunchOptions::Command::Resave);
    EXPECT_EQ(r.options->resaveOut, "out.xml");
    r = ParseLaunchOptions({"manifest", "some/folder"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->command, LaunchOptions::Command::Manifest);
    EXPECT_EQ(r.options->manifestDir, "some/folder");
    // One argument too few for each tool, then one too many for manifest. The failure text adds
    // the word count to tell the two manifest cases apart.
    const std::vector<std::string> refused[] = {{"resave", "in.xml"}, {"manifest"}, {"manifest", "a", "b"}};
    for (const auto& args : refused) EXPECT_FALSE(ParseLaunchOptions(args).options) << args[0] << " " << args.size();
}

TEST(LaunchOptions, EffectsTakesOneFileAndLogIsOffUnlessAsked)
{
    ParseResult r = ParseLaunchOptions({"effects", "scripts.xml"});
    ASSERT_TRUE(r.options);
    EXPECT_EQ(r.options->command, LaunchOptions::Command::Effects);
    EXPECT_EQ(r.options->effectsFile, "scripts.xml");
    EXPECT_FALSE(ParseLaunchOptions({"effects"}).options);
    EXPECT_FALSE(ParseLaunchOptions({"effects", "a.xml", "b.xml"}).options);
    // An empty command line is accepted, so the defaults can be read from it.
    EXPECT_FALSE(ParseLaunchOptions({}).options->log);
    EXPECT_TRUE(ParseLaunchOptions({"--log"}).options->log);
}

TEST(LaunchOptions, BadFlagsAreRefusedWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--seed", "12x"}, "--seed"},
        {{"--seed"}, "--seed"},
        {{"--seed", "-3"}, "--seed"},
        {{"--frames", "0"}, "--frames"},
        {{"--turns", "5"}, "--autoplay"},
        {{"--data-dir", "--headless"}, "--data-dir"},
        {{"--ads", "sometimes"}, "--ads"},
        {{"--fullscreen"}, "--fullscreen"},
        {{"replay", "a.zrp", "--window", "400"}, "--window"},
        {{"replay", "a.zrp", "--window", "40x40"}, "--window"},
        {{"replay", "a.zrp", "--window", "400x720x"}, "--window"},
        {{"replay", "a.zrp", "--settings-from"}, "--settings-from"},
        // An empty name is no folder or file at all, never the default.
        {{"--data-dir", ""}, "--data-dir"},
        {{"--assets", ""}, "--assets"},
        {{"--screenshot", ""}, "--screenshot"},
    };
    for (const Case& c : cases) {
        ParseResult r = ParseLaunchOptions(c.args);
        EXPECT_FALSE(r.options) << c.mentions;
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
    }
}

TEST(LaunchOptions, AReplayIsShownInThePlayersSettingsAndWindowSize)
{
    ParseResult r = ParseLaunchOptions({"replay", "best.zrp", "--settings-from", "/data", "--window", "1080x1920"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->replayFile, "best.zrp");
    EXPECT_EQ(r.options->settingsFrom, "/data");
    EXPECT_EQ(r.options->windowWidth, 1080);
    EXPECT_EQ(r.options->windowHeight, 1920);
    EXPECT_FALSE(r.options->headless);
}
