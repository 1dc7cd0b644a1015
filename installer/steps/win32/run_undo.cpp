#include "installer/steps/win32/run_undo.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/installation_error.h"
#include "installer/path_macros.h"
#include "installer/run_journal.h"
#include "installer/steps/creator_id.h"
#include "installer/steps/win32/installer_copy.h"
#include "installer/steps/win32/kept_state.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/conduit_list_key.h"
#include "installer/system/win32/conduit_registry.h"
#include "installer/system/win32/pending_file_operations.h"
#include "installer/system/win32/system_folders.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/ascii_case.h"
#include "platform/exception.h"
#include "platform/file.h"

namespace installer {

namespace {

// The undo must go on whatever the log does.
void LogQuietly(TPalmInstaller& in, const std::string& line) {
  try {
    in.WriteLog(line);
  } catch (const std::exception&) {
  }
}

std::string Attr(const XmlElement& e, const char* name) {
  const std::string* value = e.Attribute(name);
  return value ? *value : std::string();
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
  // Paths compare as Windows compares them, letter case ignored.
  const auto fold = [](std::string path) {
    if (!path.empty()) CharUpperBuffA(path.data(), static_cast<DWORD>(path.size()));
    return path;
  };
  const auto isFileDeletion = [](const XmlElement& e) {
    return platform::EqualsIgnoringAsciiCase(e.name, "deletion") &&
           platform::EqualsIgnoringAsciiCase(Attr(e, "deletionType"), "File");
  };
  const auto isKeptFile = [](const XmlElement& e) { return platform::EqualsIgnoringAsciiCase(e.name, "keptFile"); };
  // A file the run could only replace at the next restart (a program held
  // it) was never changed: taking that replacement off the list leaves it
  // as it was, with no restart needed. The list is read once.
  std::set<std::string> waiting, untouched;
  for (const PendingFileOperation& operation : PendingFileOperations())
    if (!operation.to.empty()) waiting.insert(fold(operation.to));
  for (const XmlElement& e : root.children) {
    const std::string path = Attr(e, "deletionPath");
    if (isFileDeletion(e) && waiting.count(fold(path)) && CancelPendingReplacements(path)) {
      untouched.insert(fold(path));
      LogQuietly(in, "Taken back: the replacement of " + path + " waiting for the next restart");
    }
  }
  // A file put back already (an undo that was itself killed) is the one
  // that was there before: it must not go as the run's own.
  std::set<std::string> putBack;
  for (const XmlElement& k : root.children)
    if (isKeptFile(k) && GetFileAttributesA(Attr(k, "kept").c_str()) == INVALID_FILE_ATTRIBUTES)
      putBack.insert(fold(Attr(k, "path")));
  XmlElement made = root;
  made.children.clear();
  for (const XmlElement& e : root.children) {
    const std::string path = fold(Attr(e, "deletionPath"));
    const bool restored = platform::EqualsIgnoringAsciiCase(e.name, "deletion") && putBack.count(path);
    if (!restored && !(isFileDeletion(e) && untouched.count(path))) made.children.push_back(e);
  }
  BarGoingBack bar(progress, stepsDone, FileElements(made));
  try {
    PlayBackRecord(in, made, [&] { bar.FileRemoved(); });
  } catch (const std::exception& e) {
    LogQuietly(in, std::string("Undo: ") + e.what());
  }
  for (auto e = root.children.rbegin(); e != root.children.rend(); ++e) {
    if (isKeptFile(*e) && untouched.count(fold(Attr(*e, "path")))) {
      // Its copy is the file as it still is.
      SetFileAttributesA(Attr(*e, "kept").c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(Attr(*e, "kept").c_str());
      continue;
    }
    PutBack(*e, [&in](const std::string& line) { LogQuietly(in, line); });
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
// A private copy of the journal's text for the XML layer, which reads
// files by name; empty when none can be made.
std::string ReadableCopy(const std::string& text) {
  char folder[MAX_PATH + 1] = {}, copy[MAX_PATH + 1] = {};
  if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "cvj", 0, copy)) return {};
  const HANDLE file = CreateFileA(copy, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  const bool written = file != INVALID_HANDLE_VALUE && WriteAll(file, text);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!written) {
    DeleteFileA(copy);
    return {};
  }
  return copy;
}

// Plays back the journal `file` holds, then deletes it. The journal stays
// held from start to end (read from a copy, deleted before it is let go),
// so that no other run of the product can take it for a killed run's and
// play it back as well.
void PlayBackFile(TPalmInstaller& in, const std::string& path, HANDLE file, TProgressView& progress, int stepsDone) {
  const std::string copy = ReadableCopy(CompleteJournal(ReadWhole(file)));
  if (copy.empty()) {
    CloseHandle(file);
    LogQuietly(in, "Undo: the journal " + path + " cannot be completed; nothing is taken back");
    return;
  }
  XmlElement root;
  bool read = false;
  try {
    root = LoadXmlDocument(copy);
    read = true;
  } catch (const std::exception& e) {
    LogQuietly(in, "Undo: the journal " + path + " cannot be read: " + e.what());
  }
  DeleteFileA(copy.c_str());
  if (read && platform::EqualsIgnoringAsciiCase(root.name, kRunJournalRoot))
    PlayBackJournal(in, root, progress, stepsDone);
  DeleteFileA(path.c_str());
  CloseHandle(file);
}

constexpr const char* kJournalExtension = ".journal";

// A journal is held open by its run alone, which may still delete it: it
// goes before it is let go, never to be found unheld in between.
constexpr DWORD kJournalSharing = FILE_SHARE_DELETE;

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
  const TKeptFile kept = KeepFile(path);
  if (!kept.copy.empty()) in.runJournal.AddKeptCopy(kept.copy);
  in.runJournal.Add(kept.element);
}

void JournalFileBeforeReplacing(TPalmInstaller& in, const std::string& path) {
  if (!in.runJournal.Active()) return;
  MoveFileAside(path, [&in](const TKeptFile& kept) {
    if (!kept.copy.empty()) in.runJournal.AddKeptCopy(kept.copy);
    in.runJournal.Add(kept.element);
  });
}

void JournalRegistryValue(TPalmInstaller& in, HKEY root, const std::string& key, const std::string& name) {
  if (in.runJournal.Active()) in.runJournal.Add(KeepRegistryValue(root, key, name));
}

void JournalRegistryKey(TPalmInstaller& in, HKEY root, const std::string& key) {
  if (in.runJournal.Active()) in.runJournal.Add(KeepRegistryKey(root, key));
}

void JournalConduitRegistration(TPalmInstaller& in, const std::string& creatorID) {
  if (!in.runJournal.Active()) return;
  const std::optional<palm_desktop::CreatorId> creator = ParseCreatorId(creatorID);
  if (!creator) return;
  std::string list;
  try {
    list = ConduitListKeyPath(in.hotSyncDirectory);
  } catch (const EConduitRegistryError&) {
    return;  // then the registration fails on its own, and there is nothing to keep
  }
  const std::string key = FindCreatorRegistryKey(list, *creator);
  if (!key.empty()) JournalRegistryKey(in, HKEY_CURRENT_USER, key);
}

void JournalSharedCount(TPalmInstaller& in, const std::string& path) {
  JournalRegistryValue(in, HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", path);
}

void JournalRecordWriting(TPalmInstaller& in) {
  const std::string copy = InstallerCopyPath(in);
  JournalFileBeforeInstalling(in, copy);
  JournalSharedCount(in, copy);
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
        CreateFileA(left.c_str(), GENERIC_READ | GENERIC_WRITE, kJournalSharing, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) continue;
    LogQuietly(in, "Undoing the earlier installation of " + in.productName + " that did not finish (" + left + ")");
    NoProgress none;
    PlayBackFile(in, left, file, none, 0);
  }
  // Read by nobody while the run lasts, which tells the next run that this
  // one is still going on.
  for (unsigned n = 0; file_ == INVALID_HANDLE_VALUE; ++n) {
    path_ = n == 0 ? first : stem + "-" + std::to_string(n) + kJournalExtension;
    file_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, kJournalSharing, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD reason = GetLastError();
    // A journal being deleted by its run refuses access until it is gone.
    if (file_ == INVALID_HANDLE_VALUE && ((reason != ERROR_FILE_EXISTS && reason != ERROR_ALREADY_EXISTS &&
                                           reason != ERROR_SHARING_VIOLATION && reason != ERROR_ACCESS_DENIED) ||
                                          n >= 1000))
      throw EInstallationError("Unable to make the journal " + path_ + " of this installation: " +
                               platform::SystemErrorText(static_cast<int>(reason)));
  }
  if (!WriteAll(file_, RunJournalStart(CodePageName(), in.productName))) {
    DeleteFileA(path_.c_str());
    Close();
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
  // The journal first, and before it is let go: a journal whose kept
  // copies were gone would take back a complete installation, and the
  // files it had replaced with it.
  DeleteFileA(path_.c_str());
  Close();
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
  // Played back through the handle the run holds: the journal is never
  // let go before it is gone.
  const HANDLE file = file_;
  file_ = INVALID_HANDLE_VALUE;
  Close();
  if (file == INVALID_HANDLE_VALUE) {
    LogQuietly(in_, "Undo: the journal " + path_ + " cannot be opened; nothing is taken back");
    return;
  }
  PlayBackFile(in_, path_, file, progress, stepsDone);
}

}  // namespace installer
