// VornStrNum: number texts: integers read out of texts, integer texts and the decimal formatter.
#include "lib/VornStrNum.h"

#include "lib/VornNumber.h"
#include "lib/VornString.h"
#include "rtl/SysUtils.h"

#include <cmath>
#include <cstdlib>

namespace {

// Reads 32-bit integers out of texts and lays numbers out as padded texts. TextToInt skips leading
// blanks, then tries hexadecimal through ReadHex and otherwise reads sign and digits. NumberToText
// chooses how many decimals fit and hands the value either to IntToTextWidth or to FormatDecimals,
// which rounds first and then builds the integer part and decimals separately. Reading never
// raises, while the two decimal formatters raise ERangeError. Nothing is kept between calls.
int HexValue(char C) {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
}

// Hexadecimal digits from Pos; false when there is none. Wraps to the low 32 bits.
bool ReadHex(const std::string& Text, size_t Pos, int32_t& Value) {
    // Unsigned, so the shift simply drops high bits: 1FFFFFFFF keeps FFFFFFFF, which becomes -1.
    uint32_t Acc = 0;
    size_t Start = Pos;
    while (Pos < Text.size() && HexValue(Text[Pos]) >= 0) {
        Acc = (Acc << 4) | static_cast<uint32_t>(HexValue(Text[Pos]));
        ++Pos;
    }
    // Value stays unset when there is no digit, so callers must look at the result before using
    // it.
    if (Pos == Start) return false;
    Value = static_cast<int32_t>(Acc);
    return true;
}

std::string PadFront(const std::string& Text, int32_t Width, char Fill) {
    size_t W = static_cast<size_t>(std::llabs(static_cast<long long>(Width)));
    return Text.size() >= W ? Text : std::string(W - Text.size(), Fill) + Text;
}

[[noreturn]] void RangeError() { throw ERangeError("Range check error"); }

}  // namespace

int32_t TextToInt(const std::string& Source) {
    const std::string Text = TrimLeadingBlanks(Source);
    if (Text.empty()) return 0;
    int32_t Hex;
    if (Text[0] == '$' || Text[0] == 'x' || Text[0] == 'X') return ReadHex(Text, 1, Hex) ? Hex : 0;
    // When no hexadecimal digit follows "0x", the decimal reading below takes over and gives the 0
    // before the x.
    if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X') && ReadHex(Text, 2, Hex)) return Hex;
    size_t Pos = 0;
    bool Negative = false;
    if (Text[0] == '-' || Text[0] == '+') {
        Negative = Text[0] == '-';
        ++Pos;
    }
    // Read in 64 bits and stop growing past the 32-bit range, so any length of digits is safe.
    int64_t Acc = 0;
    constexpr int64_t Limit = 2147483648LL;
    for (; Pos < Text.size() && IsDigitChar(Text[Pos]); ++Pos) {
        // Acc can pass Limit by one digit at most (21474836489), far inside 64 bits; later digits
        // are consumed but not added.
        if (Acc <= Limit) Acc = Acc * 10 + (Text[Pos] - '0');
    }
    if (Negative) Acc = -Acc;
    if (Acc > 2147483647LL) return 2147483647;
    // Limit is one more than the largest positive value, so -2147483648 is read exactly while
    // 2147483648 becomes 2147483647.
    if (Acc < -Limit) return static_cast<int32_t>(-Limit);
    return static_cast<int32_t>(Acc);
}

bool IsDigitChar(char C) { return C >= '0' && C <= '9'; }

// Blanks are not skipped and hexadecimal prefixes do not count, so " 5" and "$5" give false
// although TextToInt reads both.
bool StartsWithNumber(const std::string& Text) {
    if (Text.empty()) return false;
    if (IsDigitChar(Text[0])) return true;
    return (Text[0] == '-' || Text[0] == '+') && Text.size() > 1 && IsDigitChar(Text[1]);
}

std::string IntToText(int32_t Value) { return std::to_string(Value); }

std::string IntToTextWidth(int32_t Value, int32_t Width) {
    std::string Text = IntToText(Value);
    if (Width >= 0) return PadFront(Text, Width, ' ');
    // Negated in 64 bits, because the smallest 32-bit Width has no positive counterpart.
    size_t W = static_cast<size_t>(-static_cast<int64_t>(Width));
    return Text.size() >= W ? Text : Text + std::string(W - Text.size(), ' ');
}

std::string IntToTextFilled(int32_t Value, int32_t Width) {
    return PadFront(IntToText(Value), Width, Width >= 0 ? '0' : ' ');
}

std::string FormatDecimals(int32_t Width, int32_t Decimals, double Value) {
    if (Decimals > 8) Decimals = 8;
    if (Decimals < -8) Decimals = -8;
    if (Decimals < 0) Decimals = MinOf(-Decimals, DecimalsOf(Value));
    const double R = RoundToDecimals(Decimals, Value);
    // Written as a negated test so that NaN, which fails every comparison, also raises.
    if (!(R > -2147483649.0 && R < 2147483648.0)) RangeError();
    int64_t IntPart = static_cast<int64_t>(std::trunc(R));
    double Fraction = R - std::trunc(R);
    if (std::fabs(Fraction) >= 1) {
        IntPart += static_cast<int64_t>(std::trunc(Fraction));
        Fraction -= std::trunc(Fraction);
    }
    // One guard digit, then dropped: fraction * 10^(d+1), rounded, div 10.
    int64_t Digits = std::llabs(RoundOff(static_cast<long double>(Fraction) * PowerOf(10, Decimals + 1)) / 10);
    // The fill restores leading zeros: 3.05 with 2 decimals gives Digits 5 and the text "05".
    std::string DecimalsText = Decimals > 0 ? IntToTextFilled(static_cast<int32_t>(Digits), Decimals) : "";
    // One digit too many means the fraction rounded up to a whole: "100" for 2 decimals becomes
    // "00" and the integer part moves one away from zero.
    if (Decimals > 0 && DecimalsText.size() > static_cast<size_t>(Decimals)) {
        IntPart += R < 0 ? -1 : 1;
        DecimalsText.erase(0, 1);
    }
    if (IntPart < -2147483648LL || IntPart > 2147483647LL) RangeError();
    std::string Text = IntToText(static_cast<int32_t>(IntPart));
    if (Decimals > 0) Text += DecimalPoint + DecimalsText;
    // An integer part of 0 carries no sign, so -0.5 gets its minus here.
    if (IntPart == 0 && R < 0 && Text[0] != '-') Text.insert(0, 1, '-');
    int64_t FieldWidth = std::llabs(static_cast<long long>(Width)) + (Decimals > 0 ? Decimals + 1 : 0);
    if (Text.size() < static_cast<size_t>(FieldWidth))
        Text.insert(0, static_cast<size_t>(FieldWidth) - Text.size(), Width < 0 ? '0' : ' ');
    return Text;
}

std::string NumberToText(int32_t Width, double Value) {
    int32_t Decimals = DecimalsOf(Value);
    if (Decimals > 0) {
        // Room leaves space for one integer digit, the point and a minus: -1.2345 in Width 5 has
        // room for 2 decimals and gives "-1.23".
        int64_t Room = static_cast<int64_t>(Width) - (Value >= 0 ? 2 : 3);
        if (Room < Decimals) Decimals = static_cast<int32_t>(Room < 0 ? 0 : Room);
    }
    if (Decimals == 0) {
        int64_t Rounded = RoundOff(Value);
        // RoundOff turns NaN into 0, so NaN needs its own test.
        if (std::isnan(Value) || Rounded < -2147483648LL || Rounded > 2147483647LL) RangeError();
        return IntToTextWidth(static_cast<int32_t>(Rounded), Width);
    }
    return FormatDecimals(Width - Decimals - 1, Decimals, Value);
}
