// VornString: strings: Nordic upper case, comparison, searching and cutting, fields, first words.
//
// String routines of the utility library: upper-casing that knows the Nordic letters of both the
// Windows (1252) and the DOS (437/850) code page, comparison without case, searching and cutting
// with positions that may count from the end, separated fields with double quotes, first words.
// Texts are code page 1252 bytes; positions count from 1. Nothing here raises an error.
#pragma once

#include <cstdint>
#include <string>

// 84 characters: 42 capitals, then their 42 small letters in the same order
// (A..Z, Windows Å Ä Ö Ü É Æ Ç Ñ, DOS Å Ä Ö Ü É Æ Ç Ñ).
extern const std::string CaseLetters;

// The text without its leading tabs and spaces.
std::string TrimLeadingBlanks(const std::string& Text);

// Every small letter of CaseLetters replaced by its capital. Other bytes stay, so Windows
// punctuation that shares a code with a DOS letter changes too (145 becomes 146).
std::string UpperText(const std::string& Text);
void MakeUpper(std::string& Text);
bool SameTextNoCase(const std::string& A, const std::string& B);

// The character repeated Count times; empty for a count of 0 or less.
std::string CharString(char Ch, int32_t Count);
std::string Spaces(int32_t Count);

// Finds the |Count|-th occurrence of Sought in Searched, from the front when Count > 0 and from the
// back when Count < 0 (0 means 1), among the candidates at or after Start (0 means 1; a negative
// start is added to the length of Searched). Overlapping occurrences count. CaseSensitive false
// compares by SameTextNoCase. Gives true and the position, or false and position 0.
bool FindOccurrence(const std::string& Sought, const std::string& Searched, int32_t Count, int32_t Start,
                    bool CaseSensitive, int32_t& Position);

// A piece of Text. Start 0 means 1, a negative start counts from the end (-1 = last character);
// Length 0 means the rest, a negative length leaves that many characters off the end.
std::string CopyPart(const std::string& Text, int32_t Start, int32_t Length);

// Field N (from 1) of a text separated by Separator, with double-quoted parts unquoted ("" inside
// quotes stands for one quote). With a space as separator, a run of spaces is one separator.
std::string NthField(const std::string& Text, char Separator, int32_t N);

// Word becomes the part of Text before its first tab or space (all of it when there is none);
// Text becomes the rest after that blank, without its leading blanks.
void SplitFirstWord(std::string& Text, std::string& Word);
