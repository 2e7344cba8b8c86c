// VornVakiot: a few constants shared by the utility units (the line end, the shell's show modes).
#pragma once

#include <cstdint>

// Line end of the text files the program writes.
constexpr const char* CRLF = "\r\n";

// Show commands handed to the shell opener (the program's show mode codes 0, 1, 2 map to these).
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
