#pragma once
// Texts of the wizard's window: the model keeps them in the ANSI code page,
// its controls are Unicode.
#include <string>

#include "platform/wide_text.h"

namespace installer {

// The window's edge: the ANSI model's texts to its Unicode controls and back.
using platform::Ansi;
using platform::Wide;

// A menu item's caption showing `text` literally: "&" is no mnemonic.
inline std::wstring LiteralMenuText(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'&') out += L'&';
    out += c;
  }
  return out;
}

}  // namespace installer
