// The installer's menu: the two folders, the choice of build and "Start
// Installation", each with its description in the box at the bottom.
#pragma once

// Runs the menu over the background; returns 13 to install (Enter on
// "Start Installation", or I from any item) or 27 (Esc). Changes
// installDir, dllDir and dllVersion as the user asks.
int runMenu();

// Shows the text in the Description box on the rows above the legend; the
// text wraps at the box's right edge (its runs of blanks place the breaks).
void showDescription(const char* text);
