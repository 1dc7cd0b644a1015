#pragma once
// A message box that comes up without taking the activation: it shows on
// top, but the window the operator works in keeps the keyboard, and a menu
// open there stays open. A click on the box activates it as any window.
#include <windows.h>

#include <string>

namespace kadrel {

// As MessageBoxW without an owner, on the calling thread; returns its answer.
int ShowUnobtrusiveBox(const std::wstring& text, const std::wstring& caption, UINT type);

}  // namespace kadrel
