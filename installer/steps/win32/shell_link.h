#pragma once
// A Windows shell link (".lnk" file) edited through the shell's own link
// object (IShellLinkA with its IPersistFile). A link file that exists is
// loaded first, so that whatever is not set again keeps its value. Every
// setter raises EShellLinkError when the shell refuses; Save reports by its
// result. Texts are in the ANSI code page.
#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "platform/exception.h"
#include "win32_kit/com_ptr.h"

class EShellLinkError : public Exception {
public:
  using Exception::Exception;
};

class TShellLink {
public:
  explicit TShellLink(const std::string& linkFileName);
  TShellLink(const TShellLink&) = delete;
  TShellLink& operator=(const TShellLink&) = delete;

  std::string GetIconPath();
  int GetIconIndex();
  void SetDescription(const std::string& description);
  // `modifiers` are the shell's flags (Shift 1, Ctrl 2, Alt 4); the shell
  // takes them in the high byte of one word, the key in the low byte.
  void SetHotKey(std::uint8_t key, std::uint8_t modifiers);
  // Each keeps the other half of the icon location as it is.
  void SetIconIndex(int index);
  void SetIconPath(const std::string& path);
  void SetPath(const std::string& path);
  void SetArguments(const std::string& arguments);
  void SetShowCommand(int command);  // SW_...
  void SetWorkingDirectory(const std::string& folder);
  // Writes the link file; false when it cannot be written.
  bool Save();

  const std::string& FileName() const { return fileName_; }

private:
  void ReadIconLocation(std::string& path, int& index);

  std::string fileName_;
  std::wstring wideFileName_;  // what IPersistFile takes
  win32_kit::ComScope com_;
  win32_kit::ComPtr<IShellLinkA> link_;
  win32_kit::ComPtr<IPersistFile> file_;
};
