#pragma once
// The elements of the uninstall record, one per change the installation
// made, as the text appended to `uninstallRecord`: empty elements with
// their attributes in a fixed order, nothing between elements. Attribute
// values and text are escaped, so that a path or name holding a character
// XML reserves still leaves a record that can be read back.
#include <functional>
#include <string>

#include "installer/xml_element.h"

namespace installer {

std::string EscapeXmlText(const std::string& text);

// The record's start: the declaration and the opening tag of the root
// `Uncorvane`, which binds the schema-instance namespace to "xsi" and names
// the record's schema; and the root's closing tag.
std::string UninstallRecordStart(const std::string& schemaLocation);
std::string UninstallRecordEnd();

// A RegistryKey element whose path begins with this root name and a
// backslash names a key below HKEY_CURRENT_USER; any other path names one
// below HKEY_LOCAL_MACHINE. An older player that knows only the second kind
// finds no such key there and deletes nothing.
inline constexpr const char* kCurrentUserKeyRoot = "HKEY_CURRENT_USER";

std::string DirectoryDeletionElement(const std::string& path);
std::string FileDeletionElement(const std::string& path);
// A file of the system folder or the HotSync folder, counted under the
// shared-file counts: the removal lowers its count and deletes it only
// when no other installation still counts it. An older player that does
// not know the mark deletes it as any other file.
std::string SharedFileDeletionElement(const std::string& path);
inline constexpr const char* kSharedFileAttribute = "shared";
// A File deletion read from a record that carries the shared mark ("true"
// in any letter case, or 1); names and kinds compare ignoring case.
bool IsSharedFileDeletion(const XmlElement& element);
// A key below HKEY_LOCAL_MACHINE, its path starting with a backslash.
std::string RegistryKeyDeletionElement(const std::string& path);
// A conduit's key below HKEY_CURRENT_USER, its path starting with a
// backslash, where the Conduit Manager keeps it, with the creator ID it was
// registered for: the manager reuses a removed conduit's key name for the
// next conduit, which the player must then leave alone.
std::string CurrentUserRegistryKeyDeletionElement(const std::string& path, const std::string& creatorID);
std::string RemoveConduitElement(const std::string& conduitPath, const std::string& creatorID);
std::string UnRegisterDllElement(const std::string& dllPath);
std::string UnNotifyElement(const std::string& path);
std::string HotSyncPathElement(const std::string& folder);
// Any element read from a record, written again as the writer writes its
// own: for what a new installation's record takes over from the earlier
// one's.
std::string RecordElementText(const XmlElement& element);

// The uninstall record as the installation grows it: every step appends
// the change it made through one of the typed calls, in the order made.
class UninstallRecordWriter {
public:
  explicit UninstallRecordWriter(const std::string& schemaLocation) : text_(UninstallRecordStart(schemaLocation)) {}

  void AddDirectoryDeletion(const std::string& path) { Append(DirectoryDeletionElement(path)); }
  void AddFileDeletion(const std::string& path) { Append(FileDeletionElement(path)); }
  void AddSharedFileDeletion(const std::string& path) { Append(SharedFileDeletionElement(path)); }
  void AddRegistryKeyDeletion(const std::string& path) { Append(RegistryKeyDeletionElement(path)); }
  void AddCurrentUserRegistryKeyDeletion(const std::string& path, const std::string& creatorID) {
    Append(CurrentUserRegistryKeyDeletionElement(path, creatorID));
  }
  void AddConduitRemoval(const std::string& conduitPath, const std::string& creatorID) {
    Append(RemoveConduitElement(conduitPath, creatorID));
  }
  void AddDllUnregistration(const std::string& dllPath) { Append(UnRegisterDllElement(dllPath)); }
  void AddUnNotify(const std::string& path) { Append(UnNotifyElement(path)); }
  void AddHotSyncPath(const std::string& folder) { Append(HotSyncPathElement(folder)); }
  // An element of the earlier installation's record, carried forward: the
  // follower never sees it, since an undo of this run must leave what the
  // earlier installation made.
  void AddRecordedElement(const XmlElement& element) { text_ += RecordElementText(element); }

  // The record so far: the start and the elements, the root still open.
  const std::string& Text() const { return text_; }
  // The whole document, the root closed, as it is saved.
  std::string Document() const { return text_ + UninstallRecordEnd(); }

  // Each element appended from now on is also handed to `follower` (the
  // run's journal); an empty one stops that.
  void SetFollower(std::function<void(const std::string&)> follower) { follower_ = std::move(follower); }

private:
  void Append(const std::string& element) {
    text_ += element;
    if (follower_) follower_(element);
  }
  std::string text_;
  std::function<void(const std::string&)> follower_;
};

}  // namespace installer
