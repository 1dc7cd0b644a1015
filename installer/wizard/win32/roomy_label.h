#pragma once
// The welcome panel's labels: their text wrapped a little short of the
// right edge and drawn on white, since the font Wine picks may draw a line
// a little wider than it measured it and cut the last letter off.
#include <windows.h>

namespace installer {

// Makes `label` draw itself so.
void MakeRoomyLabel(HWND label);
// The height `label` needs for its text, wrapped as it draws it in `font`
// over `width`.
int RoomyHeight(HWND label, HFONT font, int width);

}  // namespace installer
