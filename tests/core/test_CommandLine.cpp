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
    const char* BadOption;
};

TEST(CommandLineTest, OptionsAndNames) {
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
    };
    for (const Row& R : Rows) {
        const TCommandLine Line = ParseCommandLine(R.Given);
        EXPECT_EQ(Line.Action, R.Action) << R.Name;
        EXPECT_EQ(Line.Names, R.Names) << R.Name;
        if (R.Action == caError) {
            EXPECT_EQ(Line.BadOption, R.BadOption) << R.Name;
        }
    }
}

TEST(CommandLineTest, VersionIsTheProjectsVersion) {
    EXPECT_EQ(VersionText(), "Ormelo " + ProgramVersion() + "\n");
    EXPECT_TRUE(std::regex_match(ProgramVersion(), std::regex("[0-9]+\\.[0-9]+\\.[0-9]+")));
    EXPECT_TRUE(std::regex_match(ReleaseDateText(), std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}")));
}

TEST(CommandLineTest, TextsNameTheSynopsisAndTheBadOption) {
    EXPECT_EQ(UsageText().rfind("K\xe4ytt\xf6: Ormelin [--] [teht\xe4v\xe4tiedosto [peilitiedosto]]\n", 0), 0u);
    for (const char* Option : {"--help", "--version", "--  "})
        EXPECT_NE(UsageText().find(std::string("\n  ") + Option), std::string::npos) << Option;
    EXPECT_EQ(BadOptionText("-x"), "Ormelin: tuntematon valitsin \"-x\"\nOhje: Ormelin --help\n");
}
}  // namespace
