// CommandLine: the command line (--help, --version, Qt's options, the file names) and the version.
//
// The program's command line: the options --help and --version, the standard options of Qt, and
// the file names; and the program's version, which CMake's project() gives. Texts are code page
// 1252; the program prints them as UTF-8.
#pragma once

#include <string>
#include <vector>

enum TCommandAction { caRun, caHelp, caVersion, caError };

struct TCommandLine {
    TCommandAction Action = caRun;
    // The names in their order: the data file, the mirror file, then any that are ignored.
    std::vector<std::string> Names;
    // Qt's own options with their values, in their order: what the application object is given.
    std::vector<std::string> QtOptions;
    // The first option in error (caError): unknown, or one of Qt's without its value.
    std::string BadOption;
    bool MissingValue = false;
};

// Reads the arguments after the program's own name, all of them, before anything needs a
// display. "--help" or "--version" (the first of them) wins; Qt's standard options (-style,
// -platform, ... with one or two dashes) are kept aside with their values for Qt; any other
// argument that begins with "-" is an error; after the first "--" every argument is a name.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// The version ("2.13.32") and its release date in the short date form ("15.12.2025").
std::string ProgramVersion();
std::string ReleaseDateText();
// "Ormelo <version>".
std::string VersionText();
// The synopsis and the arguments, for --help; FilesDir is the folder where a name without a
// folder goes (the program's, or the user's configuration folder for an installed program).
std::string UsageText(const std::string& FilesDir);
// The error for an option in error (an unknown one, or one without its value), with where to
// read more.
std::string BadOptionText(const TCommandLine& Line);
