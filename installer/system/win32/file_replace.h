#pragma once
// Putting files in place and taking them away, also when a running program
// holds them: then the change is left to the next restart of Windows.
// The routines that report by result code never raise.
#include <cstdint>
#include <string>

namespace installer {

// Results of InstallFileOrSchedule and DeleteFileOrSchedule.
enum FileResult : int {
  kFileDeferred = 0,  // left to the next restart
  kFileDone = 1,
  kFileFailed = 2,
};

// False when the file does not exist (a folder is no file); otherwise true when it cannot be
// opened for reading and writing with no sharing. A read-only file is
// tried for reading alone, since its attribute is no use by anyone.
bool IsFileInUse(const std::string& path);

// Copies `source` over `target` without any dialog, making the target's
// folder when it is missing and overwriting a read-only target. Nothing
// happens when both paths name the same file in any letter case. Raises
// ESystemError with the system's text and both paths.
void CopyFileQuietly(const std::string& source, const std::string& target);

// When the target exists and is in use: copies the source beside the
// target and asks Windows to move that copy over the target at the next
// restart, so the source itself (perhaps on another drive, part of the
// distribution) never moves; kFileDeferred. Otherwise copies with
// CopyFileQuietly and clears the target's read-only attribute; kFileDone.
// Any failure gives kFileFailed and leaves no copy behind; GetLastError()
// then gives the system's reason, for the caller's message.
int InstallFileOrSchedule(const std::string& source, const std::string& target);

// kFileDone when the file does not exist or was deleted; when it cannot be
// deleted now, asks Windows to delete it at the next restart: kFileDeferred;
// kFileFailed when that fails too. A replacement of the file still waiting
// for the restart is taken back first and its copy deleted, so that the
// file does not come back then.
int DeleteFileOrSchedule(const std::string& path);

// Empty when the file does not exist; otherwise FormatByteSize of its size
// in the user's locale.
std::string FileSizeText(const std::string& path);

}  // namespace installer
