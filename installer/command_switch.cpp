/*
 * Strips at most one leading character, so "--help" becomes "-help".
 */
#include "installer/command_switch.h"

namespace installer {

std::string StripSwitchPrefix(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '/')) text.remove_prefix(1);
  return std::string(text);
}

}  // namespace installer
