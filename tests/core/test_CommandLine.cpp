/*
 * Checks how an argument list is split into an action, file names, options kept for Qt and the
 * first bad option, and what the help, version and error texts say. A table of argument lists goes
 * through ParseCommandLine. Two more bad lists are parsed and handed on to BadOptionText, which
 * words an unknown option and a missing value differently. The lists start with the first real
 * argument, without the program's own name.
 */
#include "rtl/CommandLine.h"

#include <gtest/gtest.h>

#include <regex>

namespace {
using Args = std::vector<std::string>;

struct Row {
    const char* Name;
    Args Given;
    TCommandAction Action;
    Args Names;
    // Compared when Action is caError. The row that gives "-x" beside caHelp shows what was bad,
    // but that value is not checked.
    const char* BadOption;
    // A row that leaves this out expects an empty list, so a name or option wrongly kept for Qt
    // fails there too.
    Args QtOptions = {};
};

TEST(CommandLineTest, OptionsAndNames) {
    // An option that takes a value uses up the next argument whatever it looks like: in "-title",
    // "-x", "a" the "-x" is the title and "a" is the one name. In "a", "-display", ":5", "b" the
    // names are a and b, still in order.
    const Row Rows[] = {
        {"Nothing", {}, caRun, {}, ""},
        {"DataFile", {"work.ini"}, caRun, {"work.ini"}, ""},
        {"DataAndMirrorInOrder", {"work.ini", "/media/usb/work.ini"}, caRun, {"work.ini", "/media/usb/work.ini"}, ""},
        {"ThirdNameIsKept", {"a", "b", "c"}, caRun, {"a", "b", "c"}, ""},
        {"EndingAndFolder", {".dat", "."}, caRun, {".dat", "."}, ""},
        {"EmptyArgumentIsAName", {""}, caRun, {""}, ""},
        {"Help", {"--help"}, caHelp, {}, ""},
        {"Version", {"--version"}, caVersion, {}, ""},
        {"FirstOfHelpAndVersionWins", {"--version", "x", "--help"}, caVersion, {"x"}, ""},
        {"HelpWinsOverAnUnknownOption", {"-x", "--help"}, caHelp, {}, "-x"},
        {"UnknownLongOption", {"--verbose", "work.ini"}, caError, {"work.ini"}, "--verbose"},
        {"UnknownShortOption", {"work.ini", "-h"}, caError, {"work.ini"}, "-h"},
        {"LoneDash", {"-"}, caError, {}, "-"},
        {"OptionWithValue", {"--help=all"}, caError, {}, "--help=all"},
        {"FirstUnknownIsNamed", {"-a", "-b"}, caError, {}, "-a"},
        {"AfterDashesEverythingIsAName", {"--", "-x", "--help", "--"}, caRun, {"-x", "--help", "--"}, ""},
        {"NamesOnBothSidesOfDashes", {"data.ini", "--", "-mirror.ini"}, caRun, {"data.ini", "-mirror.ini"}, ""},
        {"OptionBeforeDashesStillCounts", {"--version", "--", "-x"}, caVersion, {"-x"}, ""},
        // Qt's own options are read here too (before any display is needed) and kept for Qt.
        {"QtOptionWithValue", {"-style", "fusion", "work.ini"}, caRun, {"work.ini"}, "", {"-style", "fusion"}},
        {"QtOptionWithTwoDashes", {"--platform", "offscreen"}, caRun, {}, "", {"--platform", "offscreen"}},
        {"QtOptionWithEquals", {"-style=fusion", "-reverse"}, caRun, {}, "", {"-style=fusion", "-reverse"}},
        {"QtValueMayBeginWithADash", {"-title", "-x", "a"}, caRun, {"a"}, "", {"-title", "-x"}},
        {"QtOptionsNeverTakeANameAway", {"a", "-display", ":5", "b"}, caRun, {"a", "b"}, "", {"-display", ":5"}},
        {"QtOptionWithoutItsValue", {"work.ini", "-style"}, caError, {"work.ini"}, "-style"},
        {"UnknownOptionBesideQtOptions", {"-platform", "xcb", "-x"}, caError, {}, "-x", {"-platform", "xcb"}},
        {"QtOptionAfterDashesIsAName", {"--", "-style", "x"}, caRun, {"-style", "x"}, ""},
        {"OnlyQtsEqualsForms", {"-platform=xcb"}, caError, {}, "-platform=xcb"},
    };
    for (const Row& R : Rows) {
        const TCommandLine Line = ParseCommandLine(R.Given);
        EXPECT_EQ(Line.Action, R.Action) << R.Name;
        EXPECT_EQ(Line.Names, R.Names) << R.Name;
        EXPECT_EQ(Line.QtOptions, R.QtOptions) << R.Name;
        if (R.Action == caError) {
            EXPECT_EQ(Line.BadOption, R.BadOption) << R.Name;
        }
    }
}

TEST(CommandLineTest, VersionIsTheProjectsVersion) {
    EXPECT_EQ(VersionText(), "Ormelo " + ProgramVersion() + "\n");
    // regex_match must cover the whole text, so "1.2" or "1.2.3-x" would fail.
    EXPECT_TRUE(std::regex_match(ProgramVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    EXPECT_TRUE(std::regex_match(ReleaseDateText(), std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}")));
}

TEST(CommandLineTest, TextsNameTheSynopsisAndTheBadOption) {
    const std::string Usage = UsageText("/home/u/.config/ormelo/");
    // rfind from position 0 can match at the very start or not at all, so 0 means the text begins
    // with this line. The letters are single bytes of code page 1252.
    EXPECT_EQ(Usage.rfind("K\xe4ytt\xf6: Ormelin [--] [teht\xe4v\xe4tiedosto [peilitiedosto]]\n", 0), 0u);
    // The two blanks after the bare dashes matter: without them the search would be met by the
    // "--help" line. The line end and blanks put in front demand that the option starts a line of
    // its own.
    for (const char* Option : {"--help", "--version", "--  "})
        EXPECT_NE(Usage.find(std::string("\n  ") + Option), std::string::npos) << Option;
    // Where a name without a folder goes, and which folder that is in this run.
    EXPECT_NE(Usage.find("ja muu nimi (uusi.ini, ali/uusi.ini) on tiedostojen kansiossa.\n"), std::string::npos);
    EXPECT_NE(Usage.find("\nTiedostojen kansio: /home/u/.config/ormelo/\n"), std::string::npos);
    TCommandLine Line = ParseCommandLine({"-x"});
    EXPECT_EQ(BadOptionText(Line), "Ormelin: tuntematon valitsin \"-x\"\nOhje: Ormelin --help\n");
    // With nothing after it, "-platform" is a known option lacking its value, so the text differs
    // from the one for "-x".
    Line = ParseCommandLine({"-platform"});
    EXPECT_EQ(BadOptionText(Line), "Ormelin: valitsimelta \"-platform\" puuttuu arvo\nOhje: Ormelin --help\n");
}
}  // namespace
