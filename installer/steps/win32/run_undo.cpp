#include "installer/steps/win32/run_undo.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/run_journal.h"
#include "installer/steps/win32/installer_copy.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/system_folders.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/exception.h"
#include "platform/file.h"
#include "platform/path.h"
#include "win32_kit/registry_key.h"

namespace installer {

namespace {

// The undo must go on whatever the log does.
void LogQuietly(TPalmInstaller& in, const std::string& line) {
  try {
    in.WriteLog(line);
  } catch (const std::exception&) {
  }
}

struct RootName {
  HKEY key;
  const char* name;
};
const RootName kRoots[] = {{HKEY_CURRENT_USER, "HKCU"},
                               {HKEY_LOCAL_MACHINE, "HKLM"},
                               {HKEY_CLASSES_ROOT, "HKCR"},
                               {HKEY_USERS, "HKU"}};

const char* NameOf(HKEY root) {
  for (const RootName& r : kRoots)
    if (r.key == root) return r.name;
  return nullptr;
}

HKEY RootNamed(const std::string& name) {
  for (const RootName& r : kRoots)
    if (platform::EqualsIgnoringAsciiCase(name, r.name)) return r.key;
  return nullptr;
}

std::string Attr(const XmlElement& e, const char* name) {
  const std::string* value = e.Attribute(name);
  return value ? *value : std::string();
}

unsigned long Number(const std::string& text) { return std::strtoul(text.c_str(), nullptr, 10); }

bool ReadValue(HKEY key, const std::string& name, DWORD& type, std::string& data) {
  DWORD size = 0;
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.assign(size, '\0');
  if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
      ERROR_SUCCESS)
    return false;
  data.resize(size);
  return true;
}

struct NamedValue {
  std::string name;
  DWORD type;
  std::string data;
};

std::vector<NamedValue> ValuesOf(HKEY key) {
  std::vector<NamedValue> values;
  for (DWORD i = 0;; ++i) {
    char name[16384];
    DWORD length = sizeof name;
    if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    NamedValue value{std::string(name, length), 0, {}};
    if (ReadValue(key, value.name, value.type, value.data)) values.push_back(value);
  }
  return values;
}

bool SetValue(HKEY key, const std::string& name, DWORD type, const std::string& data) {
  return RegSetValueExA(key, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        static_cast<DWORD>(data.size())) == ERROR_SUCCESS;
}

std::string WithoutLeadingBackslashes(const std::string& path) {
  const std::size_t first = path.find_first_not_of('\\');
  return first == std::string::npos ? std::string() : path.substr(first);
}

// --- putting back what the run replaced ---

void RestoreFile(TPalmInstaller& in, const XmlElement& e) {
  const std::string path = Attr(e, "path"), kept = Attr(e, "kept");
  if (GetFileAttributesA(kept.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LogQuietly(in, "Not put back: " + path + " (its kept copy " + kept + " is gone)");
    return;
  }
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExA(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    const DWORD reason = GetLastError();
    // Held by a program: its replacement and its deletion wait for the
    // next restart, and so does putting it back, after them.
    if (MoveFileExA(kept.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_DELAY_UNTIL_REBOOT)) {
      LogQuietly(in, "Put back at the next restart: " + path + " (kept as " + kept + ")");
      return;
    }
    LogQuietly(in, "Not put back: " + path + " (kept as " + kept + "): " + platform::SystemErrorText(static_cast<int>(reason)));
    return;
  }
  SetFileAttributesA(path.c_str(), static_cast<DWORD>(Number(Attr(e, "attributes"))));
}

void RestoreValue(TPalmInstaller& in, const XmlElement& e) {
  const HKEY root = RootNamed(Attr(e, "root"));
  const std::string key = Attr(e, "key"), name = Attr(e, "name");
  if (!root) return;
  if (Attr(e, "existed") == "1") {
    const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Create(root, key, KEY_SET_VALUE);
    if (!opened || !SetValue(opened.Get(), name, static_cast<DWORD>(Number(Attr(e, "type"))), FromHex(Attr(e, "data"))))
      LogQuietly(in, "Not put back: the registry value \"" + name + "\" of " + Attr(e, "root") + "\\" + key);
    return;
  }
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Open(root, key, KEY_SET_VALUE);
  if (opened) RegDeleteValueA(opened.Get(), name.c_str());
}

void RestoreKey(TPalmInstaller& in, const XmlElement& e) {
  const HKEY root = RootNamed(Attr(e, "root"));
  const std::string key = Attr(e, "key");
  if (!root || key.empty()) return;
  if (Attr(e, "existed") != "1") {
    RegDeleteTreeA(root, key.c_str());
    return;
  }
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Create(root, key, KEY_READ | KEY_WRITE);
  if (!opened) {
    LogQuietly(in, "Not put back: the registry key " + Attr(e, "root") + "\\" + key);
    return;
  }
  for (const NamedValue& now : ValuesOf(opened.Get())) {
    bool kept = false;
    for (const XmlElement& v : e.children) kept = kept || platform::EqualsIgnoringAsciiCase(Attr(v, "name"), now.name);
    if (!kept) RegDeleteValueA(opened.Get(), now.name.c_str());
  }
  for (const XmlElement& v : e.children)
    SetValue(opened.Get(), Attr(v, "name"), static_cast<DWORD>(Number(Attr(v, "type"))), FromHex(Attr(v, "data")));
}

std::string CodePageName() { return "windows-" + std::to_string(GetACP()); }

// The journal as a whole document: a killed run's file may end within an
// element, which is cut off (the change it names was not begun).
std::string CompleteJournal(std::string text) {
  const std::string end = RunJournalEnd();
  if (text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0) return text;
  const std::size_t last = text.rfind('>');
  text.erase(last == std::string::npos ? 0 : last + 1);
  // The two elements with content may stop before their end tags.
  for (const auto& [start, close] : {std::pair<std::string, std::string>{"<keptKey ", KeptKeyEndElement()},
                                     std::pair<std::string, std::string>{"<hotSyncPath>", "</hotSyncPath>"}}) {
    const std::size_t open = text.rfind(start);
    if (open != std::string::npos && text.find(close, open) == std::string::npos) text.erase(open);
  }
  return text + end;
}

std::string ReadWhole(HANDLE file) {
  std::string text;
  char buffer[65536];
  DWORD read = 0;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
  return text;
}

bool WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

// Steps the bar back as the files go: from `steps` to nothing over
// `files` removals.
class BarGoingBack {
public:
  BarGoingBack(TProgressView& progress, int steps, int files) : progress_(progress), steps_(steps), files_(files) {}
  void FileRemoved() {
    if (files_ <= 0) return;
    ++removed_;
    const int target = steps_ - static_cast<int>(static_cast<long long>(removed_) * steps_ / files_);
    while (position_ > target) {
      progress_.StepProgressBack();
      --position_;
    }
  }

private:
  TProgressView& progress_;
  int steps_, files_, removed_ = 0;
  int position_ = steps_;
};

int FileElements(const XmlElement& root) {
  int n = 0;
  for (const XmlElement& e : root.children)
    if (platform::EqualsIgnoringAsciiCase(e.name, "deletion") &&
        platform::EqualsIgnoringAsciiCase(Attr(e, "deletionType"), "File"))
      ++n;
  return n;
}

// Everything the journal names, taken back: what the run made (as a
// removal takes it), then what it replaced, the latest first. The lines
// the undo logs say what stays.
void PlayBackJournal(TPalmInstaller& in, const XmlElement& root, TProgressView& progress, int stepsDone) {
  in.uninstallMessages.clear();
  // A file put back already (an undo that was itself killed) is the one
  // that was there before: it must not go as the run's own.
  XmlElement made = root;
  made.children.clear();
  for (const XmlElement& e : root.children) {
    bool restored = false;
    if (platform::EqualsIgnoringAsciiCase(e.name, "deletion"))
      for (const XmlElement& k : root.children)
        restored = restored || (platform::EqualsIgnoringAsciiCase(k.name, "keptFile") &&
                                CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, Attr(k, "path").c_str(), -1,
                                               Attr(e, "deletionPath").c_str(), -1) == CSTR_EQUAL &&
                                GetFileAttributesA(Attr(k, "kept").c_str()) == INVALID_FILE_ATTRIBUTES);
    if (!restored) made.children.push_back(e);
  }
  BarGoingBack bar(progress, stepsDone, FileElements(made));
  try {
    PlayBackRecord(in, made, [&] { bar.FileRemoved(); });
  } catch (const std::exception& e) {
    LogQuietly(in, std::string("Undo: ") + e.what());
  }
  for (auto e = root.children.rbegin(); e != root.children.rend(); ++e) {
    if (platform::EqualsIgnoringAsciiCase(e->name, "keptFile"))
      RestoreFile(in, *e);
    else if (platform::EqualsIgnoringAsciiCase(e->name, "keptValue"))
      RestoreValue(in, *e);
    else if (platform::EqualsIgnoringAsciiCase(e->name, "keptKey"))
      RestoreKey(in, *e);
  }
  for (const XmlElement& e : root.children)
    if (platform::EqualsIgnoringAsciiCase(e.name, "notUndone")) LogQuietly(in, "Not undone: " + Attr(e, "text"));
  // The removal's notes, one a line.
  std::string notes = in.uninstallMessages;
  for (std::size_t at = 0; !notes.empty();) {
    const std::size_t end = notes.find("\n\r", at);
    const std::string note = notes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!note.empty()) LogQuietly(in, "Left in place: " + note);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  in.uninstallMessages.clear();
}

// A progress view for the playback of a killed run, before this run's
// own progress begins.
class NoProgress : public TProgressView {
public:
  void SetProgressRange(int) override {}
  void StepProgress() override {}
  void StepProgressBack() override {}
  void ShowAction(const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ProcessPendingEvents() override {}
  void ShowError(const std::string&, const std::string&) override {}
  bool CancelRequested() override { return false; }
};

// The journal file's text, complete, as the XML layer reads it: written
// back into the file itself, which goes afterwards.
void PlayBackFile(TPalmInstaller& in, const std::string& path, HANDLE file, TProgressView& progress, int stepsDone) {
  const std::string text = CompleteJournal(ReadWhole(file));
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  const bool written = WriteAll(file, text) && SetEndOfFile(file);
  CloseHandle(file);
  if (!written) {
    LogQuietly(in, "Undo: the journal " + path + " cannot be completed; nothing is taken back");
    return;
  }
  XmlElement root;
  try {
    root = LoadXmlDocument(path);
  } catch (const std::exception& e) {
    LogQuietly(in, "Undo: the journal " + path + " cannot be read: " + e.what());
    DeleteFileA(path.c_str());
    return;
  }
  if (platform::EqualsIgnoringAsciiCase(root.name, kRunJournalRoot)) PlayBackJournal(in, root, progress, stepsDone);
  DeleteFileA(path.c_str());
}

constexpr const char* kJournalExtension = ".journal";

// "<stem>.journal" and "<stem>-<n>.journal" in the stem's folder.
std::vector<std::string> JournalsOf(const std::string& stem) {
  std::vector<std::string> paths;
  const std::string folder = stem.substr(0, stem.find_last_of('\\') + 1);
  const std::string name = stem.substr(folder.size());
  const std::string extension = kJournalExtension;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((stem + "*" + extension).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return paths;
  do {
    const std::string file = found.cFileName;
    if (file.size() < name.size() + extension.size() ||
        !platform::EqualsIgnoringAsciiCase(file.substr(0, name.size()), name) ||
        !platform::EqualsIgnoringAsciiCase(file.substr(file.size() - extension.size()), extension))
      continue;
    const std::string number = file.substr(name.size(), file.size() - name.size() - extension.size());
    if (number.empty() ||
        (number.size() > 1 && number[0] == '-' && number.find_first_not_of("0123456789", 1) == std::string::npos))
      paths.push_back(folder + file);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return paths;
}

}  // namespace

std::string RunJournalPath(const std::string& productName) {
  std::string folded = productName;
  if (!folded.empty()) CharUpperBuffA(folded.data(), static_cast<DWORD>(folded.size()));
  std::uint32_t hash = 2166136261u;
  for (const char c : folded) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  char digits[9];
  wsprintfA(digits, "%08lx", static_cast<unsigned long>(hash));
  return WithOneTrailingBackslash(GetSystemFolder()) + "Corvane-" + digits + ".journal";
}

void JournalFileBeforeInstalling(TPalmInstaller& in, const std::string& path) {
  if (!in.runJournal.Active()) return;
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    in.runJournal.Add(FileDeletionElement(path));
    return;
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return;
  const std::string parent = platform::ParentFolder(path);
  char kept[MAX_PATH + 1] = {};
  if (!GetTempFileNameA(parent.empty() ? "." : parent.c_str(), "cvk", 0, kept) ||
      !CopyFileA(path.c_str(), kept, FALSE)) {
    const DWORD reason = GetLastError();
    if (kept[0]) DeleteFileA(kept);
    in.runJournal.Add(NotUndoneElement("the file " + path + " that the run replaces could not be kept aside: " +
                                       platform::SystemErrorText(static_cast<int>(reason))));
    return;
  }
  in.runJournal.AddKeptCopy(kept);
  in.runJournal.Add(KeptFileElement(path, kept, attributes));
}

void JournalRegistryValue(TPalmInstaller& in, HKEY root, const std::string& key, const std::string& name) {
  const char* rootName = NameOf(root);
  if (!in.runJournal.Active() || !rootName) return;
  const std::string path = WithoutLeadingBackslashes(key);
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Open(root, path, KEY_QUERY_VALUE);
  DWORD type = 0;
  std::string data;
  const bool existed = opened && ReadValue(opened.Get(), name, type, data);
  in.runJournal.Add(KeptValueElement(rootName, path, name, existed, type, ToHex(data)));
}

void JournalRegistryKey(TPalmInstaller& in, HKEY root, const std::string& key) {
  const char* rootName = NameOf(root);
  if (!in.runJournal.Active() || !rootName) return;
  const std::string path = WithoutLeadingBackslashes(key);
  const win32_kit::RegistryKey opened = win32_kit::RegistryKey::Open(root, path, KEY_READ);
  std::string element = KeptKeyStartElement(rootName, path, static_cast<bool>(opened));
  if (opened)
    for (const NamedValue& value : ValuesOf(opened.Get()))
      element += KeptKeyValueElement(value.name, value.type, ToHex(value.data));
  in.runJournal.Add(element + KeptKeyEndElement());
}

void JournalRecordWriting(TPalmInstaller& in) {
  const std::string copy = InstallerCopyPath(in);
  JournalFileBeforeInstalling(in, copy);
  JournalRegistryValue(in, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", copy);
  JournalRegistryKey(in, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + in.productName);
}

void JournalNotUndone(TPalmInstaller& in, const std::string& text) {
  if (in.runJournal.Active()) in.runJournal.Add(NotUndoneElement(text));
}

TRunJournalFile::TRunJournalFile(TPalmInstaller& in) : in_(in) {
  // The journals of this product that no run holds open: their runs were
  // killed. One that is held belongs to a run going on at the same time,
  // which keeps it.
  const std::string first = RunJournalPath(in.productName);
  const std::string stem = first.substr(0, first.size() - std::string(kJournalExtension).size());
  for (const std::string& left : JournalsOf(stem)) {
    const HANDLE file =
        CreateFileA(left.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    LogQuietly(in, "Undoing the earlier installation of " + in.productName + " that did not finish (" + left + ")");
    NoProgress none;
    PlayBackFile(in, left, file, none, 0);
  }
  // Read by nobody while the run lasts, which tells the next run that this
  // one is still going on.
  for (unsigned n = 0; file_ == INVALID_HANDLE_VALUE; ++n) {
    path_ = n == 0 ? first : stem + "-" + std::to_string(n) + kJournalExtension;
    file_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    const DWORD reason = GetLastError();
    if (file_ == INVALID_HANDLE_VALUE && ((reason != ERROR_FILE_EXISTS && reason != ERROR_ALREADY_EXISTS &&
                                           reason != ERROR_SHARING_VIOLATION) ||
                                          n >= 1000))
      throw EInstallationError("Unable to make the journal " + path_ + " of this installation: " +
                               platform::SystemErrorText(static_cast<int>(reason)));
  }
  if (!WriteAll(file_, RunJournalStart(CodePageName(), in.productName))) {
    Close();
    DeleteFileA(path_.c_str());
    throw EInstallationError("Unable to write the journal " + path_ + " of this installation");
  }
  const HANDLE file = file_;
  // A change that cannot be noted on disk is still noted in memory, and
  // taken back if the run ends early; only a killed run would miss it.
  in.runJournal.Start([file](const std::string& element) { WriteAll(file, element); });
  in.uninstallRecord.SetFollower([&in](const std::string& element) { in.runJournal.Add(element); });
  // The player finds the Conduit Manager in the HotSync folder.
  if (!in.hotSyncDirectory.empty()) in.runJournal.Add(HotSyncPathElement(in.hotSyncDirectory));
}

TRunJournalFile::~TRunJournalFile() { Close(); }

void TRunJournalFile::Close() {
  in_.uninstallRecord.SetFollower(nullptr);
  in_.runJournal.Stop();
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void TRunJournalFile::Finish() {
  const std::vector<std::string> kept = in_.runJournal.KeptCopies();
  Close();
  // The journal first: a journal whose kept copies were gone would take
  // back a complete installation, and the files it had replaced with it.
  DeleteFileA(path_.c_str());
  for (const std::string& copy : kept) {
    SetFileAttributesA(copy.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!DeleteFileA(copy.c_str())) MoveFileExA(copy.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  }
}

void TRunJournalFile::Undo(TProgressView& progress, int stepsDone) {
  progress.ShowAction("Rolling back...");
  progress.ShowStatus("Rolling back...");
  LogQuietly(in_, "Rolling back the installation of " + in_.productName);
  // What the run noted in memory is the whole of it, also where the file
  // could not take an element.
  if (file_ != INVALID_HANDLE_VALUE) {
    SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
    if (WriteAll(file_, RunJournalStart(CodePageName(), in_.productName) + in_.runJournal.Elements() + RunJournalEnd()))
      SetEndOfFile(file_);
  }
  Close();
  const HANDLE file =
      CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    LogQuietly(in_, "Undo: the journal " + path_ + " cannot be opened; nothing is taken back");
    return;
  }
  PlayBackFile(in_, path_, file, progress, stepsDone);
}

}  // namespace installer
