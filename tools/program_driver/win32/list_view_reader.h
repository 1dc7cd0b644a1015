#pragma once
// Reading the list view of another process from outside, and setting its
// date pickers: the control messages carry pointers, which the control
// follows in its own address space, so the structures and the text
// buffers live in memory taken inside that process for the call. Texts
// here are UTF-8, as the tests' sources are.
#include <windows.h>

#include <string>
#include <vector>

namespace program_driver {

// The column titles, left to right.
std::vector<std::string> ListViewColumns(HWND list);
// Every row as shown, top to bottom, each with one text per column.
std::vector<std::vector<std::string>> ListViewRows(HWND list);

// The middle of column `column`'s title, in client coordinates of the
// list's header, where a click sorts by it.
POINT ColumnTitlePoint(HWND list, int column);

// Sets the date picker to that day, as DTM_SETSYSTEMTIME does (no change
// notification follows). False when the process cannot be reached.
bool SetDatePicker(HWND picker, const SYSTEMTIME& day);
// The day the date picker shows; false when it shows none or cannot be reached.
bool ReadDatePicker(HWND picker, SYSTEMTIME& day);

}  // namespace program_driver
