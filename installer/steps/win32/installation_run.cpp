// RunInstallation: the steps in their fixed order, with the texts the
// progress view shows and the log lines. Whatever stops the run part-way
// (a failure, or the person's Cancel) takes back what it changed, from the
// run's journal, and leaves no uninstall record and no programs-list
// entry: only a complete installation can be removed as one.
#include "installer/steps/win32/installation_run.h"

#include <windows.h>

#include <exception>

#include "installer/choice_queries.h"
#include "installer/corvane_types.h"
#include "installer/run_rules.h"
#include "installer/steps/installed_path.h"
#include "installer/source_path.h"
#include "installer/steps/win32/hotsync_restart.h"
#include "installer/steps/win32/install_file.h"
#include "installer/steps/win32/post_install_programs.h"
#include "installer/steps/win32/registry_changes.h"
#include "installer/steps/win32/run_undo.h"
#include "installer/steps/win32/uninstall_record.h"
#include "installer/system/win32/program_start.h"

namespace installer {

namespace {

// File names compare as Windows compares them: letter case ignored in the
// ANSI code page, Cyrillic letters included.
std::string FoldFileName(const std::string& name) {
  std::string folded = name;
  if (!folded.empty()) CharUpperBuffA(folded.data(), static_cast<DWORD>(folded.size()));
  return folded;
}

// The engine installers lie beside the program; their result is not
// examined (an engine already present may refuse to install again).
void RunEngineInstaller(TPalmInstaller& in, const std::string& file, bool hidden) {
  JournalNotUndone(in, "the engine installer " + ResolveSourcePath(in.sourceFolder, file) + " ran; the engine stays");
  ExecuteProgram("", ResolveSourcePath(in.sourceFolder, file), hidden ? "/s -a /s" : "", true, SW_SHOWDEFAULT,
                 in.sourceFolder);
}

// How far a run got, for its undo.
struct RunReach {
  int steps = 0;                  // the bar's steps taken
  bool hotSyncRestarted = false;  // HotSync has loaded the run's conduits
};

// False when the person cancelled between two files.
bool InstallFiles(TPalmInstaller& in, TProgressView& progress, int& steps) {
  for (const TPlannedFile& step : PlanFileInstallation(in, FoldFileName)) {
    progress.ProcessPendingEvents();
    if (progress.CancelRequested()) return false;
    const TPalmInstallerFile& file = in.installationFiles[step.fileIndex];
    if (step.processed) {
      progress.ShowStatus("Installing " + file.fileName + "... ");
      for (std::size_t user : step.userPositions) {
        if (step.handheld)
          progress.ShowStatus("Installing " + file.fileName + " for " + in.installerUsers[user].userName + "... ");
        InstallFileForUser(in, step.fileIndex, user);
      }
    }
    progress.StepProgress();
    ++steps;
  }
  return true;
}

// Each in its own box; then the run is taken back, since a product whose
// record or entry is missing could not be removed.
bool ReportRecordFailures(TProgressView& progress, const std::vector<std::string>& failures) {
  for (const std::string& failure : failures) progress.ShowError(failure, "Corvane Error");
  return failures.empty();
}

TRunOutcome RunSteps(TPalmInstaller& in, TProgressView& progress, RunReach& reach) {
  if (!in.javaInstallerFile.empty()) {
    progress.ShowAction("Now installing the Palm Java Conduit engine");
    RunEngineInstaller(in, in.javaInstallerFile, in.javaInstallerHidden);
  }
  if (!in.comInstallerFile.empty()) {
    progress.ShowAction("Now installing the Palm COM Conduit engine");
    RunEngineInstaller(in, in.comInstallerFile, in.comInstallerHidden);
  }
  progress.ShowAction("Now installing " + in.productName + ".");
  in.WriteLog("progress form: about to install files");
  if (!InstallFiles(in, progress, reach.steps)) return TRunOutcome::Cancelled;

  in.WriteLog("progress form: about to apply registry changes");
  progress.ShowStatus("Applying registry settings... ");
  ApplyRegistryChanges(in);

  if (AnyConduitToInstall(in)) {
    in.WriteLog("progress form: about to restart HotSync");
    progress.ShowStatus("Restarting HotSync");
    RestartHotSync(in);
    reach.hotSyncRestarted = true;
  }

  progress.ShowStatus("Applying custom installation additions... ");
  in.WriteLog("progress form: about to execute postInstall exe");
  if (!RunPostInstallPrograms(in, progress)) return TRunOutcome::Cancelled;

  in.WriteLog("progress form: generating uninstaller");
  JournalRecordWriting(in);
  if (!ReportRecordFailures(progress, WriteUninstallRecord(in))) return TRunOutcome::Failed;
  progress.ShowStatus("Installation Complete");
  return TRunOutcome::Completed;
}

// The run taken back; a HotSync that loaded the run's conduits is
// restarted again, so that it lets go of the conduits the undo removed.
void TakeBack(TPalmInstaller& in, TProgressView& progress, TRunJournalFile& journal, const RunReach& reach) {
  journal.Undo(progress, reach.steps);
  if (!reach.hotSyncRestarted) return;
  try {
    progress.ShowStatus("Restarting HotSync");
    RestartHotSync(in);
  } catch (const std::exception& e) {
    try {
      in.WriteLog(std::string("Undo: HotSync could not be restarted: ") + e.what());
    } catch (const std::exception&) {
    }
  }
}

}  // namespace

TRunOutcome RunInstallation(TPalmInstaller& in, TProgressView& progress) {
  // Refused before anything is changed: a relative folder would be made
  // below whatever folder the installer happened to start in.
  CheckRunDestinations(in);
  TRunJournalFile journal(in);
  RunReach reach;
  TRunOutcome outcome = TRunOutcome::Failed;
  try {
    in.WriteLog("initializing progress form");
    progress.SetProgressRange(static_cast<int>(in.installationFiles.size()));
    outcome = RunSteps(in, progress, reach);
  } catch (...) {
    in.runFailed = true;
    TakeBack(in, progress, journal, reach);
    throw;
  }
  if (outcome == TRunOutcome::Completed) {
    journal.Finish();
    return outcome;
  }
  if (outcome == TRunOutcome::Failed) in.runFailed = true;
  TakeBack(in, progress, journal, reach);
  return outcome;
}

}  // namespace installer
