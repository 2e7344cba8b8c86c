// Cp1252: conversion between code page 1252 (the core and the files) and UTF-8 (Qt).
#pragma once

#include <string>

// Every byte has a character: the five bytes that code page 1252 leaves free (81, 8D, 8F, 90,
// 9D) become the control characters of the same number, so a text goes there and back whole.
std::string Cp1252ToUtf8(const std::string& Text);
// The character of one byte, as Cp1252ToUtf8 gives it (every one lies in the 16-bit plane).
char16_t Cp1252Char(unsigned char Byte);
// Characters without a byte in code page 1252, and broken UTF-8 sequences, become "?";
// AllMapped (when given) tells whether everything had a byte.
std::string Utf8ToCp1252(const std::string& Text, bool* AllMapped = nullptr);
// True when every character of the UTF-8 text has a byte in code page 1252.
bool IsCp1252Representable(const std::string& Utf8);
