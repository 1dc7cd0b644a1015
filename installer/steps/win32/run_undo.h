#pragma once
// Taking back an installation run that did not finish. The run keeps its
// journal on disk as it goes ("<system folder>\<product>.journal"): the
// uninstall record's elements as the steps add them, and what the steps
// replaced (files kept aside, registry values and keys as they were).
// A run that fails or is cancelled plays its journal back; a run that
// finds the journal of a run of the same product that was killed plays
// that back first.
#include <windows.h>

#include <string>

#include "installer/progress_view.h"

class TPalmInstaller;

namespace installer {

// "<system folder>\Corvane-<8 hex digits>.journal", the digits a hash of
// the product's name in upper case: any name the settings allow gives a
// file name Windows takes. A run of the product that starts while another
// is going on keeps its journal beside it, "Corvane-<digits>-<n>.journal".
std::string RunJournalPath(const std::string& productName);

// A file the run is about to put at `path`: one that is there is copied
// aside first (beside it, byte for byte, with its attributes), so that
// the undo can put it back; a new one is noted, so that a run killed
// between the copy and its record still takes it back.
void JournalFileBeforeInstalling(TPalmInstaller& in, const std::string& path);
// The same for a payload file about to be replaced whole: one that is
// there is moved aside rather than copied (copied only when a program
// holds it).
void JournalFileBeforeReplacing(TPalmInstaller& in, const std::string& path);
// A registry value, or a key's own values, as they are before the run
// writes them.
void JournalRegistryValue(TPalmInstaller& in, HKEY root, const std::string& key, const std::string& name);
void JournalRegistryKey(TPalmInstaller& in, HKEY root, const std::string& key);
// The Conduit Manager's registration of `creatorID` as it is before the
// run registers its conduit (a reinstall finds the earlier one there): the
// undo, which removes the run's registration, puts that one back.
void JournalConduitRegistration(TPalmInstaller& in, const std::string& creatorID);
// A file's shared count (under SharedDLLs) as it is before the run counts
// the file.
void JournalSharedCount(TPalmInstaller& in, const std::string& path);
// What the uninstall record's writer changes beside its own files, as it
// is: the installer's copy in the system folder and its shared count, and
// the programs-list entry (a reinstall finds one there).
void JournalRecordWriting(TPalmInstaller& in);
// Something done that no undo can take back; the undo logs the text.
void JournalNotUndone(TPalmInstaller& in, const std::string& text);

// The journal of one run, from its start to its end. Starting plays back
// every journal that killed runs of the product left (logged; a journal a
// run going on holds is left to it), then begins this run's; raises
// EInstallationError when no journal can be made. Every change the record or the steps note goes to the file at
// once. Left without Finish or Undo (the undo itself failed), the file
// stays for the next run to play back.
class TRunJournalFile {
public:
  explicit TRunJournalFile(TPalmInstaller& in);
  TRunJournalFile(const TRunJournalFile&) = delete;
  TRunJournalFile& operator=(const TRunJournalFile&) = delete;
  ~TRunJournalFile();

  // The run is complete: the kept copies and the journal go.
  void Finish();
  // Plays the run back: "Rolling back..." shown, the bar going back from
  // `stepsDone` as the files go; what cannot be taken back and what was
  // left in place is logged, one line each. Never raises.
  void Undo(TProgressView& progress, int stepsDone);

private:
  void Close();
  TPalmInstaller& in_;
  std::string path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace installer
