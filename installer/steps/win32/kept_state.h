#pragma once
// What an installation run replaces, kept as it was, and put back: a file
// copied aside beside itself (byte for byte, with its attributes), a
// registry value, a key's own values. Each is held by the journal element
// that describes it (installer/run_journal.h).
#include <windows.h>

#include <functional>
#include <string>

#include "installer/xml_element.h"

namespace installer {

// Before the run puts a file at `path`: one that is there is copied aside,
// `copy` naming the copy; a new one is noted for deletion, so that a run
// killed between the copy and its record still takes it back; a folder
// there gives no element.
struct TKeptFile {
  std::string element;
  std::string copy;  // empty: nothing kept aside
};
TKeptFile KeepFile(const std::string& path);

// The same for a file the run is about to replace whole, without copying
// its bytes: `note` is handed the element first (the journal takes it),
// then the file is moved aside under the name the element gives. A file
// in use, or one that cannot be moved, is copied instead, so that the
// replacement still finds it in use. A run killed before the move finds no
// kept file and leaves the file where it is.
TKeptFile MoveFileAside(const std::string& path, const std::function<void(const TKeptFile&)>& note);

// The value, or the key's own values, as they are; empty for a root the
// journal has no name for.
std::string KeepRegistryValue(HKEY root, const std::string& key, const std::string& name);
std::string KeepRegistryKey(HKEY root, const std::string& key);

// Puts back what a keptFile, keptValue or keptKey element holds (other
// elements are passed over); what cannot be put back is told to `log`.
void PutBack(const XmlElement& e, const std::function<void(const std::string&)>& log);

}  // namespace installer
