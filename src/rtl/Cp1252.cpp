// Cp1252: conversion between code page 1252 (the core and the files) and UTF-8 (Qt).
#include "rtl/Cp1252.h"

#include <cstdint>

namespace {

// Bytes 80..9F; the free bytes map to the control character of the same number.
const char32_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                           0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes. Callers pass only entries of High or a byte's own value, and the
// largest of these, 0x2122, needs no fourth byte. 0x20AC, for instance, becomes E2 82 AC.
void AppendUtf8(std::string& Out, char32_t C) {
    if (C < 0x80) {
        Out += static_cast<char>(C);
    } else if (C < 0x800) {
        Out += static_cast<char>(0xC0 | (C >> 6));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        Out += static_cast<char>(0xE0 | (C >> 12));
        Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (C & 0x3F));
    }
}

// The byte for a code point, or -1.
int ByteOf(char32_t C) {
    // 0x80 to 0x9F are left to the table: U+0081 is found there and gives byte 81, but U+0080
    // gives -1, because byte 80 stands for U+20AC.
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) return static_cast<int>(C);
    for (int I = 0; I < 32; ++I)
        if (High[I] == C) return 0x80 + I;
    return -1;
}

// Decodes one UTF-8 sequence at Pos and moves past it; false (one byte consumed) when broken.
bool NextCodePoint(const std::string& Text, size_t& Pos, char32_t& C) {
    const auto Byte = [&Text](size_t I) { return static_cast<unsigned char>(Text[I]); };
    unsigned char B = Byte(Pos);
    size_t Length;
    char32_t Min;
    if (B < 0x80) {
        C = B;
        ++Pos;
        return true;
    } else if ((B & 0xE0) == 0xC0) {
        Length = 2, C = B & 0x1F, Min = 0x80;
    } else if ((B & 0xF0) == 0xE0) {
        Length = 3, C = B & 0x0F, Min = 0x800;
    } else if ((B & 0xF8) == 0xF0) {
        Length = 4, C = B & 0x07, Min = 0x10000;
    } else {
        ++Pos;
        return false;
    }
    // Must come before the loop below, which reads up to Length - 1 bytes past Pos.
    if (Pos + Length > Text.size()) {
        ++Pos;
        return false;
    }
    for (size_t I = 1; I < Length; ++I) {
        if ((Byte(Pos + I) & 0xC0) != 0x80) {
            // Only the lead byte is passed, so the bytes after it are decoded afresh: E2 41 42
            // comes out as "?AB".
            ++Pos;
            return false;
        }
        C = (C << 6) | (Byte(Pos + I) & 0x3F);
    }
    // Min refuses a character written longer than needed: C0 80 decodes to 0, below 0x80.
    // Surrogate halves and values past 0x10FFFF are no characters either.
    if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) {
        ++Pos;
        return false;
    }
    Pos += Length;
    return true;
}

}  // namespace

char16_t Cp1252Char(unsigned char Byte) {
    return static_cast<char16_t>(Byte >= 0x80 && Byte < 0xA0 ? High[Byte - 0x80] : static_cast<char32_t>(Byte));
}

std::string Cp1252ToUtf8(const std::string& Text) {
    std::string Out;
    Out.reserve(Text.size() + Text.size() / 4);
    for (char Ch : Text) {
        // Where char is signed, byte E4 would be negative and widen to a huge code point without
        // this cast.
        unsigned char B = static_cast<unsigned char>(Ch);
        AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? High[B - 0x80] : static_cast<char32_t>(B));
    }
    return Out;
}

std::string Utf8ToCp1252(const std::string& Text, bool* AllMapped) {
    std::string Out;
    Out.reserve(Text.size());
    bool All = true;
    size_t Pos = 0;
    while (Pos < Text.size()) {
        char32_t C = 0;
        // A broken sequence and a character without a byte both end as -1. A well-formed character
        // costs one "?", but a cut-off E2 82 costs two, one for each byte. A "?" already in the
        // text leaves All true.
        int B = NextCodePoint(Text, Pos, C) ? ByteOf(C) : -1;
        if (B < 0) {
            All = false;
            B = '?';
        }
        Out += static_cast<char>(B);
    }
    if (AllMapped) *AllMapped = All;
    return Out;
}

bool IsCp1252Representable(const std::string& Utf8) {
    // Set by the call below in every case, as the pointer is not null; an empty text gives true.
    bool All;
    Utf8ToCp1252(Utf8, &All);
    return All;
}
