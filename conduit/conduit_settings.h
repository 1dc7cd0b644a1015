#pragma once
// The conduit's settings file "ventcond.ini", section "Setup":
//
//   OutPath   root of the users' upload folders     default "."
//   InPath    root of the users' download folders   default "."
//
// On Windows it is read through the private-profile functions under its
// bare name, so the copy in the Windows folder counts. On Linux it is read
// from the folder named by the environment variable VENTARA_WINDIR (which
// stands for the Windows folder), else from the folder of the conduit
// library itself. A missing file or key, or an empty value, gives the
// default; a relative root is taken from the current folder.
#include <string>

namespace conduit {

inline constexpr char kSettingsFileName[] = "ventcond.ini";
inline constexpr char kSettingsSection[] = "Setup";
inline constexpr char kWindowsFolderVariable[] = "VENTARA_WINDIR";

struct ConduitSettings {
  std::string outPath = ".";
  std::string inPath = ".";
};

ConduitSettings ReadConduitSettings();

}  // namespace conduit
