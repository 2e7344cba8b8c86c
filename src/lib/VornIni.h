// VornIni: the program's own INI reader and writer, which keeps every line it does not touch.
//
// The program's own INI reader and writer. The whole file is kept as a list of lines, so a write
// keeps comments, blank lines, order and the exact text of everything it does not touch.
//
// Reading rules: a line ends at CR, an LF right after the CR belongs to the line end, a lone LF is
// an ordinary character, and a character of code 26 ends the reading. Every line written ends with
// CR LF. Whatever stood from a code 26 to the end of the file is written back after the lines, so a
// rewrite loses nothing of it. Lines of any length are kept whole.
#pragma once

#include <cstdint>
#include <string>

#include "lib/VornTxtRow.h"

class TIniFile {
public:
    std::string FileName;
    TRowList Lines;         // every line of the file, without its line end
    bool Modified = false;  // Lines changed since the last Load or Save (a line rewritten as it
                            // stood is no change)

    TIniFile() = default;
    // Open at construction.
    explicit TIniFile(const std::string& AFileName) { Open(AFileName); }

    // FileName becomes AFileName, or SettingsFileName when it is empty; the lines are read.
    void Open(const std::string& AFileName);
    // Lines replaced by the file's lines; a missing or unreadable file reads as empty. A read that
    // fails after the file opened raises EInOutError.
    void Load();
    // Rewrites the file from Lines when Modified, through a temporary file renamed over it. When the
    // file cannot be written (read-only, missing folder, full disk), or exists but could not be
    // read at Load, the old file stays whole, Modified stays true and nothing is reported.
    void Save();
    // Save, then the lines are dropped; the object may be opened again.
    void Close();

    // At least 3 characters, beginning with "[" and containing "]".
    static bool IsSectionHeader(const std::string& Line);

    // True when the key is found in the first section of that name (names and keys compared after
    // UpperText); Value is the text after the first "=", or Default when not found.
    bool ReadString(const std::string& Section, const std::string& Key, const std::string& Default, std::string& Value);
    // ReadString with the default as text; a found value is read by TextToInt.
    bool ReadInteger(const std::string& Section, const std::string& Key, int32_t Default, int32_t& Value);
    // Replaces the key's line, or adds it after the last non-empty line of the section, or adds the
    // section at the end. Modified becomes true when the lines changed: writing the line that is
    // already there (key spelled the same, same value) leaves them and Modified alone, so Close
    // then writes no file.
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
    void WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);

private:
    // Bytes from a character of code 26 to the end of the file, written back after the lines.
    std::string Tail_;
    // The file exists but Load could not open it: its contents are unknown, so it is not rewritten.
    bool Unreadable_ = false;
};

// Opens FileName (empty: SettingsFileName), reads one key and closes it again.
bool ReadIniString(const std::string& Section, const std::string& Key, const std::string& Default,
                   const std::string& FileName, std::string& Value);
// Opens FileName, writes one key and closes it (saving the file when the key's line changed).
// Always true.
bool WriteIniString(const std::string& Section, const std::string& Key, const std::string& Value,
                    const std::string& FileName);
