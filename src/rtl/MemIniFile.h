// MemIniFile: the in-memory INI image of the data file, read whole and written back whole.
//
// The in-memory INI image of the data file: the whole file read into sections of lines, changed
// in memory and written back whole.
//
// Reading: a UTF-8 byte-order mark at the start is skipped. A line ends at CR LF, a lone CR or a
// lone LF. A line that begins with "[" and ends with "]", blanks before and after allowed and a
// comment (";" and what follows) after them, starts a section named by the text between the
// brackets, unchanged. Empty lines, lines that begin with ";" and lines before the first section
// are skipped; every other line belongs to the section above it, unchanged, so repeated keys
// keep their order. Section names match without regard to letter case; a section that appears
// again continues the earlier one.
//
// Writing: each section as its section line, its lines and one empty line, every line ending
// with CR LF. The file is replaced whole through SafeWriteFile.
#pragma once

#include "rtl/FileIdentity.h"
#include "rtl/SysUtils.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A file that exists but cannot be read as text ("Cannot open file %s").
class EFOpenError : public Exception {
    using Exception::Exception;
};

class TMemIniFile {
public:
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines;
    };

    // An empty image with no file name.
    TMemIniFile() = default;
    // Reads the file; a missing file (or a folder) gives an empty image. A file that exists but
    // cannot be read, or holds a NUL byte (not a text file), raises EFOpenError, so that it is
    // never rewritten with less than it held.
    explicit TMemIniFile(const std::string& FileName);
    // The same without the sections named in LeftOut, as if they had been erased after the
    // reading: a save that replaces them builds no lines for what it throws away.
    TMemIniFile(const std::string& FileName, const std::vector<std::string>& LeftOut);

    const std::string& FileName() const { return FileName_; }

    // The lines of the section, unchanged and in order; none when it is missing.
    void ReadSectionValues(const std::string& Section, std::vector<std::string>& Strings) const;
    void ReadSections(std::vector<std::string>& Names) const;
    // Removes the section with all its lines.
    void EraseSection(const std::string& Section);
    // Removes the section and gives its lines (none when it is missing).
    std::vector<std::string> TakeSection(const std::string& Section);
    // Adds a section at the end, or appends to the one of that name.
    void AppendSection(const std::string& Section, std::vector<std::string> Lines);

    // All lines of the image in the written form (section line, its lines, an empty line).
    void GetStrings(std::vector<std::string>& List) const;
    // Replaces the image by a list of lines parsed by the reading rules.
    void SetStrings(const std::vector<std::string>& List);
    // Replaces the image by the bytes of a file.
    void SetText(const std::string& Bytes);
    // The bytes UpdateFile writes.
    std::string Text() const;

    // Writes the image over the file. Raises EFCreateError "Cannot create file <name>" when it
    // cannot be written; the old file then stays as it was.
    void UpdateFile() const;

    const std::vector<TSection>& Sections() const { return Sections_; }

    // Section names compare like this: letters of code page 1252 without regard to case.
    static bool SameSectionName(const std::string& A, const std::string& B);

private:
    TSection* Find(const std::string& Section);
    const TSection* Find(const std::string& Section) const;
    void AddLine(TSection*& Current, std::string&& Line);
    void Clear();
    void Reindex();
    void SetText(const std::string& Bytes, const std::vector<std::string>& LeftOut);

    std::string FileName_;
    std::vector<TSection> Sections_;
    // Each section's place in Sections_ by its name with letter case folded, so that finding a
    // section costs the same however many the file holds.
    std::unordered_map<std::string, size_t> Index_;
};

// Reads a whole file. False when it does not exist or is a folder (Bytes empty); raises
// EFOpenError when it exists but cannot be read. Identity, when given, gets the identity of
// the file read, taken before the reading.
bool ReadWholeFile(const std::string& FileName, std::string& Bytes, TFileIdentity* Identity = nullptr);
// The file's bytes as the image reads them: false when it is missing; EFOpenError when it cannot
// be read or holds a NUL byte. Identity as ReadWholeFile gives it.
bool ReadIniBytes(const std::string& FileName, std::string& Bytes, TFileIdentity* Identity = nullptr);

// The lines of one section of a file, read by the image's rules (a section that appears again
// continues), without building the image: Lines point into Bytes. False when the file is missing
// (Lines empty); raises EFOpenError as the image does.
bool ReadIniSection(const std::string& FileName, const std::string& Section, std::string& Bytes,
                    std::vector<std::string_view>& Lines);
// The same for bytes already read.
void IniSectionOf(const std::string& Bytes, const std::string& Section, std::vector<std::string_view>& Lines);
