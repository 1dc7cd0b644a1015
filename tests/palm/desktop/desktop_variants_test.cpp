// The older Palm Desktops: each lacks exactly what it should, and has the rest.
#include <gtest/gtest.h>

#include "tests/palm/desktop/desktop_fixture.h"

namespace desktop_testing {
namespace {

using namespace palm_desktop;

struct LibraryExports {
  const char* name;
  std::vector<const char*> calls;
};

// Everything the current variant exports. The test asks only for the calls named here, so a name
// in a case's missing list has an effect only if it also stands in this table.
const std::vector<LibraryExports> kCurrent = {
    {"CondMgr.dll",
     {"CmGetHotSyncExecPath", "CmInstallCreator", "CmSetCreatorName", "CmSetCreatorPriority", "CmSetCreatorFile",
      "CmSetCreatorDirectory", "CmSetCreatorRemote", "CmSetCreatorValueString", "CmSetCreatorUser",
      "CmSetCreatorInfo", "CmSetCreatorTitle", "CmRemoveConduitByCreatorID", "NmRegister", "NmUnregister",
      "NmFind"}},
    {"InstAide.dll", {"PltGetUserCount", "PltGetUser", "PltInstallFile", "PlmSlotInstallFile"}},
    {"UserData.dll",
     {"UmGetUserID", "UmGetRootDirectory", "UmGetUserDirectory", "UmSlotGetSlotCount", "UmSlotGetInfo",
      "UmSlotGetMediaType", "UmSlotGetDisplayName"}},
    {"hsAPI.dll", {"HsSetAppStatus"}},
};

struct Case {
  Variant variant;
  std::vector<std::string> missing;  // calls, or a library's file name when the file is left out
};

// Each case gives just the difference from kCurrent; an empty list means that nothing may be
// missing.
const Case kCases[] = {
    {Variant::Current, {}},
    {Variant::NoNotifiers, {"NmRegister", "NmUnregister", "NmFind"}},
    {Variant::NoSlots, {"UmSlotGetSlotCount", "UmSlotGetInfo", "UmSlotGetMediaType", "UmSlotGetDisplayName"}},
    {Variant::NoUserFolder, {"UmGetUserDirectory"}},
    {Variant::NoAppStatus, {"HsSetAppStatus"}},
    {Variant::NoUserData, {"UserData.dll"}},
};

bool Listed(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& entry : list)
    if (entry == name) return true;
  return false;
}

// Sets up and removes a whole desktop for each case under the same key and folder, so a case must
// leave nothing loaded or set up for the next.
TEST_F(DesktopTest, EachVariantLacksWhatItShould) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(VariantName(c.variant)));
    MakeDesktop({{"Ann", 0, "", {}}}, c.variant);
    EXPECT_EQ(ReadDesktop().variant, c.variant);
    for (const LibraryExports& library : kCurrent) {
      const std::string path = HotSyncFolder() + "\\" + library.name;
      // A library left out is checked by the absence of its file, and its calls are skipped
      // because there is nothing to load.
      if (Listed(c.missing, library.name)) {
        EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES) << path;
        continue;
      }
      // Loaded directly and not through Library, which keeps handles by name and would hand the
      // next case this variant's module.
      HMODULE module = LoadLibraryA(path.c_str());
      ASSERT_NE(module, nullptr) << path;
      // Comparing the two truth values catches both mistakes: under NoNotifiers, NmFind must be
      // absent and CmInstallCreator must be present.
      for (const char* call : library.calls)
        EXPECT_EQ(GetProcAddress(module, call) == nullptr, Listed(c.missing, call)) << library.name << " " << call;
      FreeLibrary(module);
    }
    // The rest still works: the user is there.
    HMODULE instAide = LoadLibraryA((HotSyncFolder() + "\\InstAide.dll").c_str());
    ASSERT_NE(instAide, nullptr);
    // No case leaves out InstAide.dll or this call, so it can be asked under each variant; the one
    // user is Ann.
    EXPECT_EQ(reinterpret_cast<PltGetUserCountCall>(reinterpret_cast<void*>(GetProcAddress(instAide, "PltGetUserCount")))(), 1);
    FreeLibrary(instAide);
    // Comes after the last FreeLibrary, because Windows does not delete the file of a loaded DLL.
    RemoveDesktop();
  }
}

// The round trip runs over AllVariants, so a variant in that list needs a name that parses back to
// it. The refusals show that case counts ("no-notifiers" is the accepted spelling) and that an
// empty name is no default.
TEST(DesktopVariantNames, ReadBackAndUnknownOnesAreRefused) {
  for (Variant v : AllVariants()) EXPECT_EQ(ParseVariant(VariantName(v)), v);
  EXPECT_FALSE(ParseVariant("No-Notifiers"));
  EXPECT_FALSE(ParseVariant(""));
}

}  // namespace
}  // namespace desktop_testing
