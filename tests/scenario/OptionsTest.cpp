// The command line: which flags choose a level, and the exit codes of a command line that does not parse.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zeph {
namespace {

// The exit code starts at -1, which is neither of the codes expected below, 0 and 2, so a refusal
// that forgets to set it fails its test.
struct Parsed {
    bool run = false;
    int exitCode = -1;
    Options options;
};

// Gives the parser an argument list as main gets it, with the program name first. The pointers in
// argv point into the strings of args, so the name is inserted before the loop; changing args
// afterwards could leave them dangling.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "zephrallo");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    Parsed p;
    p.run = parseOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.exitCode);
    return p;
}

TEST(Options, OnlyAnExplicitLevelChoosesTheLevelsOwnScene) {
    Parsed none = parse({});
    ASSERT_TRUE(none.run);
    // The level number is 1 by default, so the number alone cannot tell no flag from "--level 1";
    // levelChosen does.
    EXPECT_FALSE(none.options.levelChosen);
    EXPECT_EQ(none.options.scene, ""); // the runner starts at the loading scene then, as a launch does
    EXPECT_EQ(none.options.level, 1);

    Parsed level = parse({"--level", "4", "--gun", "3"});
    ASSERT_TRUE(level.run);
    EXPECT_TRUE(level.options.levelChosen);
    EXPECT_EQ(level.options.level, 4);
    EXPECT_EQ(level.options.gun, 3);
    EXPECT_EQ(level.options.scene, "");

    // With both flags given the scene keeps the name from the command line and the level its
    // number; neither replaces the other.
    Parsed demo = parse({"--scene", "TestLevel", "--level", "2"});
    ASSERT_TRUE(demo.run);
    EXPECT_EQ(demo.options.scene, "TestLevel");
    EXPECT_EQ(demo.options.level, 2);
}

TEST(Options, FreshAsksForATemporaryDataFolderAndCannotNameOne) {
    EXPECT_FALSE(parse({}).options.fresh);
    Parsed fresh = parse({"--fresh", "--level", "2"});
    ASSERT_TRUE(fresh.run);
    EXPECT_TRUE(fresh.options.fresh);
    EXPECT_EQ(fresh.options.dataDir, "") << "main makes the folder";
    // The two flags contradict each other, one asking for a temporary folder and one naming a
    // folder, so the pair is refused instead of one winning.
    Parsed both = parse({"--fresh", "--data-dir", "/tmp/x"});
    EXPECT_FALSE(both.run);
    EXPECT_EQ(both.exitCode, 2);
}

TEST(Options, HelpExitsZeroAndACommandLineThatDoesNotParseExitsTwo) {
    Parsed help = parse({"--help"});
    // The run flag is false for help and for a refusal alike; only the exit code, 0 or 2, tells
    // them apart.
    EXPECT_FALSE(help.run);
    EXPECT_EQ(help.exitCode, 0);
    // Only the first case spells out its type, which is enough for the loop to take the others as
    // vectors of strings too. They cover words where a number is needed, numbers below the range
    // and an unknown flag.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--level", "four"},
                                         {"--gun", "0"},
                                         {"--seconds", "-1"},
                                         {"--sdk-level", "thirty"},
                                         {"--sdk-level", "0"},
                                         {"--colour", "red"}}) {
        Parsed p = parse(bad);
        EXPECT_FALSE(p.run) << bad[0];
        EXPECT_EQ(p.exitCode, 2) << bad[0];
    }
}

TEST(Options, AutoplayTakesALevelOrAllOfThemWithTheSeedAndGun) {
    Parsed one = parse({"autoplay", "--level", "5", "--seed", "3", "--gun", "2"});
    ASSERT_TRUE(one.run);
    EXPECT_TRUE(one.options.autoplay);
    EXPECT_FALSE(one.options.autoplayAll);
    EXPECT_EQ(one.options.level, 5);
    EXPECT_EQ(one.options.seed, 3u);
    EXPECT_EQ(one.options.gun, 2);

    Parsed all = parse({"autoplay", "--all"});
    ASSERT_TRUE(all.run);
    EXPECT_TRUE(all.options.autoplay);
    EXPECT_TRUE(all.options.autoplayAll);
    EXPECT_FALSE(parse({}).options.autoplay);

    // Asking for all levels and for one contradicts itself, so it is refused. The messages below
    // read bad[1] and bad[2], so a case added here needs at least three words.
    for (std::vector<std::string> bad : {std::vector<std::string>{"autoplay", "--all", "--level", "2"},
                                         {"autoplay", "--gun", "0"},
                                         {"autoplay", "--level", "one"}}) {
        Parsed p = parse(bad);
        EXPECT_FALSE(p.run) << bad[1] << " " << bad[2];
        EXPECT_EQ(p.exitCode, 2);
    }
}

TEST(Options, AdsSetTheTestNetworkForTheRunAndBadTextIsRefusedWithTheReason) {
    Parsed none = parse({});
    ASSERT_TRUE(none.run);
    // The ad settings are empty unless the flag is given, so a run without it differs from one
    // with default settings.
    EXPECT_FALSE(none.options.ads);

    // All three settings travel in one argument, separated by spaces.
    Parsed ads = parse({"--ads", "fill=0.5 delay=2 fail=open"});
    ASSERT_TRUE(ads.run);
    ASSERT_TRUE(ads.options.ads);
    EXPECT_EQ(ads.options.ads->fillRate, 0.5);
    EXPECT_EQ(ads.options.ads->loadDelay, 2.0);
    EXPECT_EQ(ads.options.ads->fail, AdSettings::Fail::open);

    for (const char* bad : {"fill=2", "fail=sometimes", ""}) {
        ::testing::internal::CaptureStderr();
        Parsed p = parse({"--ads", bad});
        std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(p.run) << bad;
        EXPECT_EQ(p.exitCode, 2) << bad;
        // The reason comes from AdSettings::parse itself, so this checks that it is passed on
        // whole, not how it is worded. For the empty text the line starts with "--ads : ".
        EXPECT_EQ(said, "--ads " + std::string(bad) + ": " + AdSettings::parse(bad).error + "\n");
    }
}

TEST(Options, TheDeviceFlagsSetOfflineAndTheSdkLevel) {
    Parsed plain = parse({});
    EXPECT_FALSE(plain.options.offline);
    EXPECT_EQ(plain.options.sdkLevel, 34);
    Parsed set = parse({"--offline", "--sdk-level", "32"});
    ASSERT_TRUE(set.run);
    EXPECT_TRUE(set.options.offline);
    EXPECT_EQ(set.options.sdkLevel, 32);
}

TEST(Options, TheDateIsOneIsoDayAndAnythingElseIsRefusedWithTheReason) {
    EXPECT_EQ(parse({}).options.date, "");
    // 2028 is a leap year, so February has a day 29; the same day in 2027 is among the refused
    // dates below.
    Parsed set = parse({"--date", "2028-02-29"});
    ASSERT_TRUE(set.run);
    EXPECT_EQ(set.options.date, "2028-02-29");

    // The second text is a piece of the expected reason, enough to tell a wrong form from a month
    // or a day that does not exist.
    struct Bad {
        const char* date;
        const char* why;
    };
    for (const Bad& bad : {Bad{"2027-1-02", "not a date of the form YYYY-MM-DD"},
                           Bad{"02/01/2027", "not a date of the form YYYY-MM-DD"},
                           Bad{"2027-02-29", "month 02 of 2027 has no day 29"},
                           Bad{"2027-13-01", "there is no month 13"}, Bad{"", "not a date of the form"}}) {
        ::testing::internal::CaptureStderr();
        Parsed p = parse({"--date", bad.date});
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_FALSE(p.run) << bad.date;
        EXPECT_EQ(p.exitCode, 2) << bad.date;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the flag and the date as typed.
        EXPECT_EQ(said.rfind("--date " + std::string(bad.date) + ": ", 0), 0u) << said;
        EXPECT_NE(said.find(bad.why), std::string::npos) << said;
    }
}

TEST(Options, TheCloudFlagsChooseTheBackendAndItsFaultsAndRefuseBadText) {
    Parsed none = parse({});
    ASSERT_TRUE(none.run);
    EXPECT_EQ(none.options.cloud.backend, CloudSettings::Backend::embedded);
    EXPECT_FALSE(none.options.cloud.faults.write.active());

    // The fault flag may be repeated, once for each operation. "write delay=2" slows writes by 2
    // seconds without making them fail, a bare "signin" makes sign-in fail, and read, not named,
    // stays inactive.
    Parsed pg = parse({"--cloud", "postgresql://game@db/zeph", "--cloud-fault", "write delay=2",
                       "--cloud-fault", "signin"});
    ASSERT_TRUE(pg.run);
    EXPECT_EQ(pg.options.cloud.backend, CloudSettings::Backend::postgres);
    EXPECT_EQ(pg.options.cloud.url, "postgresql://game@db/zeph");
    EXPECT_DOUBLE_EQ(pg.options.cloud.faults.write.delaySeconds, 2.0);
    EXPECT_FALSE(pg.options.cloud.faults.write.fail);
    EXPECT_TRUE(pg.options.cloud.faults.signin.fail);
    EXPECT_FALSE(pg.options.cloud.faults.read.active());

    // Refused here are an unknown backend, a negative delay, one operation named twice, and
    // cloud-init with no database address or with the embedded backend, which is not one.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--cloud", "sqlite"},
                                         {"--cloud-fault", "write delay=-1"},
                                         {"--cloud-fault", "write", "--cloud-fault", "write"},
                                         {"cloud-init"},
                                         {"cloud-init", "embedded"}}) {
        Parsed p = parse(bad);
        EXPECT_FALSE(p.run) << bad[0];
        EXPECT_EQ(p.exitCode, 2) << bad[0];
    }
    // The address is the word after the command and is read from cloudInitUrl, a field apart from
    // the cloud.url that --cloud sets.
    Parsed init = parse({"cloud-init", "postgresql://owner@db/zeph"});
    ASSERT_TRUE(init.run);
    EXPECT_TRUE(init.options.cloudInit);
    EXPECT_EQ(init.options.cloudInitUrl, "postgresql://owner@db/zeph");
}

} // namespace
} // namespace zeph
