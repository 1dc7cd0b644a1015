/*
 * Turns a folder tree or a registry tree into a sorted set of text lines, so that two snapshots
 * compare by plain set membership. ListFiles and ListRegistry prepare the starting point and hand
 * one Listing to a recursive walker, which adds lines to it as it descends. Differences then takes
 * two such sets and keeps the lines found in just one of them. Paths are lowered before they enter
 * a line, so a change of case alone makes no difference.
 */
#include "tests/support/win32/prefix_listing.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/registry_subkeys.h"

namespace testing_support {
namespace {

std::string Lower(std::string text) {
  // The paths of these tests are ASCII; CharLower keeps the rest right too.
  if (!text.empty()) CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

// The backslash check keeps out siblings that merely begin alike: "c:\temp\a" is within "c:\temp",
// but "c:\temp2" is not. Case counts here, so both sides must already be lowered.
bool Within(const std::string& path, const std::string& folder) {
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '\\');
}

void Walk(const std::string& folder, const std::vector<std::string>& leftOut, const std::vector<std::string>& keptIn,
          Listing& listing) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = Lower(folder + "\\" + name);
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const bool left = std::any_of(leftOut.begin(), leftOut.end(), [&](const std::string& f) { return Within(path, f); });
      // Tested in both directions so that the walk can pass through a left-out parent: with
      // "c:\windows" left out and "c:\windows\fonts" kept, "c:\windows" is still listed and
      // entered, while "c:\windows\system32" is skipped.
      const bool kept = std::any_of(keptIn.begin(), keptIn.end(), [&](const std::string& f) {
        return Within(path, f) || Within(f, path);
      });
      if (left && !kept) continue;
      listing.insert("D " + path);
      // Links to folders (Wine makes some for the user's folders) are
      // listed but not followed.
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) Walk(folder + "\\" + name, leftOut, keptIn, listing);
    } else {
      const unsigned long long size = (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      const unsigned long long time =
          (static_cast<unsigned long long>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
      // Size and time are part of the line, so a file changed in place appears in Differences as
      // one "+" and one "-" line.
      listing.insert("F " + path + " " + std::to_string(size) + " " + std::to_string(time));
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::string DataText(DWORD type, const std::vector<BYTE>& data, DWORD size) {
  if (type == REG_SZ || type == REG_EXPAND_SZ)
    return std::string(reinterpret_cast<const char*>(data.data()), strnlen(reinterpret_cast<const char*>(data.data()), size));
  if (type == REG_DWORD && size == 4) {
    DWORD number;
    std::copy(data.begin(), data.begin() + 4, reinterpret_cast<BYTE*>(&number));
    return std::to_string(number);
  }
  // Other types, and a REG_DWORD that is not four bytes long, keep their type number: REG_BINARY
  // bytes 01 ff become "hex(3):01ff".
  std::string hex = "hex(" + std::to_string(type) + "):";
  char byte[4];
  for (DWORD i = 0; i < size; ++i) {
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    hex += byte;
  }
  return hex;
}

void WalkKey(HKEY key, const std::string& shown, Listing& listing) {
  listing.insert("K " + shown);
  for (DWORD i = 0;; ++i) {
    char name[16384];
    // Both sizes are set anew on each turn, since RegEnumValueA replaces them with the lengths it
    // found.
    DWORD nameSize = sizeof name;
    std::vector<BYTE> data(65536);
    DWORD dataSize = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data.data(), &dataSize) != ERROR_SUCCESS) break;
    listing.insert("V " + shown + "[" + Lower(name) + "] = " + DataText(type, data, dataSize));
  }
  // Other tests of the prefix add and remove keys beside ours meanwhile.
  for (const std::string& name : platform::SubkeyNames(key)) {
    HKEY sub;
    // A key removed after SubkeyNames returned its name fails to open here and is passed over.
    if (RegOpenKeyExA(key, name.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
    WalkKey(sub, shown + "\\" + Lower(name), listing);
    RegCloseKey(sub);
  }
}

}  // namespace

Listing ListFiles(const std::string& root, const std::vector<std::string>& leftOut,
                  const std::vector<std::string>& keptIn) {
  Listing listing;
  // Walk adds its own backslash, so "C:\" is cut to "C:" to give paths that match `leftOut`.
  std::string start = root;
  while (!start.empty() && start.back() == '\\') start.pop_back();
  Walk(start, leftOut, keptIn, listing);
  return listing;
}

Listing ListRegistry(HKEY root, const std::string& name, const std::string& path) {
  Listing listing;
  HKEY key;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return listing;
  WalkKey(key, Lower(name + "\\" + path), listing);
  RegCloseKey(key);
  return listing;
}

std::vector<std::string> Differences(const Listing& before, const Listing& after,
                                     const std::vector<std::string>& marks) {
  std::vector<std::string> lowerMarks;
  for (const std::string& mark : marks) lowerMarks.push_back(Lower(mark));
  // The mark may stand anywhere in the line, value data included. With no marks at all, nothing is
  // reported.
  const auto ours = [&](const std::string& line) {
    const std::string lower = Lower(line);
    return std::any_of(lowerMarks.begin(), lowerMarks.end(),
                       [&](const std::string& mark) { return lower.find(mark) != std::string::npos; });
  };
  std::vector<std::string> differences;
  for (const std::string& line : after)
    if (!before.count(line) && ours(line)) differences.push_back("+ " + line);
  for (const std::string& line : before)
    if (!after.count(line) && ours(line)) differences.push_back("- " + line);
  return differences;
}

}  // namespace testing_support
