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

class EShellLinkError : public Exception {
public:
  using Exception::Exception;
};

namespace shell_link_detail {

// COM started on this thread for as long as the object lives; a thread that
// runs COM in another mode already can still use the link object, and only
// a start of our own is ended by us.
class ComScope {
public:
  ComScope() : started_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (started_) CoUninitialize();
  }

private:
  bool started_;
};

// One reference to a COM object, released with the holder.
template <class T>
class ComRef {
public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (object_) object_->Release();
  }
  void** Out() { return reinterpret_cast<void**>(&object_); }
  T* operator->() const { return object_; }

private:
  T* object_ = nullptr;
};

}  // namespace shell_link_detail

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
  shell_link_detail::ComScope com_;
  shell_link_detail::ComRef<IShellLinkA> link_;
  shell_link_detail::ComRef<IPersistFile> file_;
};
