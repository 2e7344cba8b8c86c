// VornScreen: the screen seam: the primary screen's size and the screens a window may use.
//
// The screen seam: the primary screen's size in pixels, and the screens a window may be placed
// on. The program asks Qt; tests fix them.
#pragma once

#include <QRect>

#include <vector>

int ScreenWidth();
int ScreenHeight();
// The rectangles a window may be placed on: each screen's usable area (without panels), the
// primary screen first. With a fixed size, that size alone at 0,0.
std::vector<QRect> ScreenRects();
// Fixes the size (the screen seam); 0 x 0 goes back to the real screen.
void SetScreenSize(int Width, int Height);
