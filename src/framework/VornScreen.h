// The screen seam: the primary screen's size in pixels. The program asks Qt; tests fix it.
#pragma once

int ScreenWidth();
int ScreenHeight();
// Fixes the size (tests only); 0 x 0 goes back to the real screen.
void SetScreenSize(int Width, int Height);
