#pragma once
// A shared library (a DLL on Windows, a .so on Linux) loaded by path for as
// long as the object lives, with its exports looked up by name; and the
// folder of the running program, beside which the programs keep theirs.
#include <string>

#include "platform/exception.h"

namespace platform {

class SharedLibrary {
public:
  enum class Exports {
    Own,             // found only through this object
    ForLaterLoads,   // also meet the imports of libraries loaded after it
  };

  // Raises ESystemError with the system's reason alone, for the caller to
  // say what it was loading. A name without a folder is searched for as
  // Windows searches for any DLL (the program's folder first); on Linux it
  // names a file in the current folder, not one on the library path.
  explicit SharedLibrary(const std::string& path, Exports exports = Exports::Own);
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;
  ~SharedLibrary();

  // nullptr when the library exports no such name.
  void* Export(const std::string& name) const;

private:
  void* handle_ = nullptr;
};

// The file name of the library built from a target named `stem`:
// "stem.dll" on Windows, "libstem.so" on Linux.
std::string SharedLibraryFileName(const std::string& stem);

// The folder of the running program's file, ending with a separator.
std::string ProgramFolder();

}  // namespace platform
