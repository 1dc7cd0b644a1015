#pragma once
// Log time stamps ("2026-12-21 16:26:07") vary from run to run; tests check
// their form and mask them out of the texts they compare.
#include <cctype>
#include <string>
#include <string_view>

namespace palm_testing {

inline bool IsTimeStamp(std::string_view text) {
  constexpr std::string_view form = "dddd-dd-dd dd:dd:dd";
  if (text.size() != form.size()) return false;
  for (std::size_t i = 0; i < form.size(); ++i) {
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (form[i] == 'd' ? !digit : text[i] != form[i]) return false;
  }
  return true;
}

// Every time stamp in `text` replaced by "<time>".
inline std::string MaskTimeStamps(const std::string& text) {
  constexpr std::size_t size = 19;
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    if (i + size <= text.size() && IsTimeStamp(std::string_view(text).substr(i, size))) {
      out += "<time>";
      i += size;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace palm_testing
