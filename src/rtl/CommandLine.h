// The program's command line: the options --help and --version, and the file names; and the
// program's version, which CMake's project() gives. Texts are code page 1252; the program
// prints them as UTF-8.
#pragma once

#include <string>
#include <vector>

enum TCommandAction { caRun, caHelp, caVersion, caError };

struct TCommandLine {
    TCommandAction Action = caRun;
    // The names in their order: the data file, the mirror file, then any that are ignored.
    std::vector<std::string> Names;
    // The first unknown option (caError).
    std::string BadOption;
};

// Reads the arguments after the program's own name. "--help" or "--version" (the first of
// them) wins; any other argument that begins with "-" is an error; after the first "--"
// every argument is a name.
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// The version ("2.13.32") and its release date in the short date form ("15.12.2025").
std::string ProgramVersion();
std::string ReleaseDateText();
// "Ormelo <version>".
std::string VersionText();
// The synopsis and the arguments, for --help.
std::string UsageText();
// The error for an unknown option, with where to read more.
std::string BadOptionText(const std::string& Option);
