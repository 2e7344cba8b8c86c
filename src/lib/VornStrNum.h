// VornStrNum: number texts: integers read out of texts, integer texts and the decimal formatter.
#pragma once

#include <cstdint>
#include <string>

// The character between the integer part and the decimals.
constexpr char DecimalPoint = '.';

// Reads the integer at the start of the text after its leading tabs and spaces: an optional
// sign and decimal digits, or "$", "x", "X", "0x", "0X" and hexadecimal digits (32 bits, so
// FFFFFFFF is -1). Stops at the first character that does not fit; no number gives 0. Never
// fails: a decimal number beyond 32 bits is clamped to the nearest end of the range.
int32_t TextToInt(const std::string& Text);
// "0".."9".
bool IsDigitChar(char C);
// A digit, or "-" / "+" followed by a digit, at the start.
bool StartsWithNumber(const std::string& Text);
// Decimal text, "-" before negatives.
std::string IntToText(int32_t Value);
// Padded with spaces to |Width|: in front when Width > 0, behind when negative. Never cut.
std::string IntToTextWidth(int32_t Value, int32_t Width);
// Padded in front to |Width|: with "0" when Width >= 0, with spaces when negative. Never cut.
std::string IntToTextFilled(int32_t Value, int32_t Width);
// Value with Decimals decimals (a negative count means at most that many) in a field of
// |Width| + Decimals + 1 characters, filled with "0" when Width < 0. Raises ERangeError
// "Range check error" when the integer part does not fit 32 bits.
std::string FormatDecimals(int32_t Width, int32_t Decimals, double Value);
// Value with as many decimals as it needs and fit in Width characters; with no decimals the
// value rounded half away from zero. Raises ERangeError like FormatDecimals.
std::string NumberToText(int32_t Width, double Value);
