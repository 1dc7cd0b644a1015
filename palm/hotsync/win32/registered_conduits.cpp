#include "palm/hotsync/win32/registered_conduits.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "palm/hotsync/output_line.h"
#include "palm/pdb_file.h"
#include "platform/path.h"

namespace palm {

namespace {

using palm_desktop::Conduit;

// N of the key "...\Application<N>"; keys of another form go last.
unsigned long RegistrationNumber(const std::string& key) {
  const std::string::size_type at = key.rfind("Application");
  if (at == std::string::npos) return ~0ul;
  const char* digits = key.c_str() + at + std::string_view("Application").size();
  char* end = nullptr;
  const unsigned long number = std::strtoul(digits, &end, 10);
  return end == digits || *end != '\0' ? ~0ul : number;
}

std::string Text(const Conduit& conduit, const char* name) {
  auto it = conduit.texts.find(name);
  return it == conduit.texts.end() ? std::string() : it->second;
}

std::string FileNameOf(const std::string& path) {
  const std::string::size_type at = path.find_last_of("\\/");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// Why the registration cannot run here, or empty when it can.
std::string SkipReason(const Conduit& conduit) {
  if (!Text(conduit, "COMClient").empty()) return "COM conduit (" + Text(conduit, "COMClient") + "): no COM conduit engine here";
  if (!Text(conduit, "ClassName").empty() || !Text(conduit, "ClassPath13").empty())
    return "Java conduit (" + Text(conduit, "ClassName") + "): no Java conduit engine here";
  if (Text(conduit, "conduit").empty()) return "no conduit library registered";
  return "";
}

}  // namespace

ConduitChoice ChooseConduits(const std::vector<Conduit>& registered,
                             const std::set<palm_desktop::CreatorId>& handheldCreators,
                             const std::string& hotSyncFolder) {
  std::vector<const Conduit*> matching;
  for (const Conduit& conduit : registered)
    if (handheldCreators.count(conduit.creator)) matching.push_back(&conduit);
  std::stable_sort(matching.begin(), matching.end(), [](const Conduit* a, const Conduit* b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    return RegistrationNumber(a->key) < RegistrationNumber(b->key);
  });

  ConduitChoice choice;
  for (const Conduit* conduit : matching) {
    const std::string library = Text(*conduit, "conduit");
    std::string name = Text(*conduit, "Title");
    if (name.empty()) name = library.empty() ? "(untitled)" : FileNameOf(library);
    if (std::string reason = SkipReason(*conduit); !reason.empty()) {
      choice.skipped.push_back({name, conduit->creator, reason});
      continue;
    }
    const std::string path =
        platform::IsFullPath(library) ? library : platform::WithTrailingSeparator(hotSyncFolder) + library;
    choice.run.push_back({name, conduit->creator, path});
  }
  return choice;
}

std::set<palm_desktop::CreatorId> HandheldCreators(const HandheldImage& image) {
  std::set<palm_desktop::CreatorId> creators;
  const std::string folder = platform::WithTrailingSeparator(image.Folder());
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA((folder + "*.pdb").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return creators;
  do {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    try {
      creators.insert(ReadPdbFile(folder + entry.cFileName).creator);
    } catch (const Exception& e) {
      PrintLine(stderr, std::string("hotsync: passed over on the handheld: ") + e.what());
    }
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return creators;
}

}  // namespace palm
