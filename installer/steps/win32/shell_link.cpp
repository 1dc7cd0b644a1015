#include "installer/steps/win32/shell_link.h"

#include "platform/wide_text.h"

namespace {

void Check(HRESULT result, const char* what) {
  if (result != S_OK)
    throw EShellLinkError(std::string("A COM Error was returned while ") + what + " of the Shell Link Object");
}

}  // namespace

TShellLink::TShellLink(const std::string& linkFileName) : fileName_(linkFileName), wideFileName_(platform::Wide(linkFileName)) {
  HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link_.OutUntyped());
  if (result == S_OK) result = link_->QueryInterface(IID_IPersistFile, file_.OutUntyped());
  if (result != S_OK) throw EShellLinkError("A COM Error was returned while creating the Shell Link Object");
  const DWORD attributes = GetFileAttributesA(fileName_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    file_->Load(wideFileName_.c_str(), STGM_READ);  // a link that cannot be read is simply written anew
}

void TShellLink::ReadIconLocation(std::string& path, int& index) {
  char buffer[MAX_PATH + 1] = {};
  int read = 0;
  Check(link_->GetIconLocation(buffer, MAX_PATH, &read), "getting the Icon Location from");
  path = buffer;
  index = read;
}

std::string TShellLink::GetIconPath() {
  std::string path;
  int index = 0;
  ReadIconLocation(path, index);
  return path;
}

int TShellLink::GetIconIndex() {
  std::string path;
  int index = 0;
  ReadIconLocation(path, index);
  return index;
}

void TShellLink::SetDescription(const std::string& description) {
  Check(link_->SetDescription(description.c_str()), "setting the Description");
}

void TShellLink::SetHotKey(std::uint8_t key, std::uint8_t modifiers) {
  Check(link_->SetHotkey(static_cast<WORD>(modifiers << 8 | key)), "setting the Shortcut Key");
}

void TShellLink::SetIconIndex(int index) {
  const std::string path = GetIconPath();
  Check(link_->SetIconLocation(path.c_str(), index), "setting the Icon Index");
}

void TShellLink::SetIconPath(const std::string& path) {
  const int index = GetIconIndex();
  Check(link_->SetIconLocation(path.c_str(), index), "setting the Icon Path");
}

void TShellLink::SetPath(const std::string& path) { Check(link_->SetPath(path.c_str()), "setting the Path"); }

void TShellLink::SetArguments(const std::string& arguments) {
  Check(link_->SetArguments(arguments.c_str()), "setting the Arguments");
}

void TShellLink::SetShowCommand(int command) {
  Check(link_->SetShowCmd(command), "setting the Show Command");
}

void TShellLink::SetWorkingDirectory(const std::string& folder) {
  Check(link_->SetWorkingDirectory(folder.c_str()), "setting the Working Directory");
}

bool TShellLink::Save() { return file_->Save(wideFileName_.c_str(), FALSE) == S_OK; }
