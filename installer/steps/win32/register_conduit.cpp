#include "installer/steps/win32/register_conduit.h"

#include <cstdint>
#include <string>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/steps/creator_id.h"
#include "installer/steps/installed_path.h"

namespace installer {

namespace {

// A call the library start-up did not bind (it was never run, or the
// Conduit Manager lacks it) is reported as the start-up reports it, never
// made through a null pointer.
template <typename Call>
Call Bound(Call call, const char* name) {
  if (!call) throw EConduitRegistryError(std::string("Problem calling ") + name);
  return call;
}

void Check(std::int32_t result, const char* failure) {
  if (result != palm_desktop::kOk) throw EConduitRegistryError(failure);
}

}  // namespace

void RegisterConduit(TPalmInstaller& in, const TConduitSettings& conduit) {
  const TPalmDesktopFunctions& palm = in.palm;
  in.WriteLog("Beginning conduit setup API calls");
  const palm_desktop::CreatorId creator = CreatorIdNumber(conduit.creatorID);

  const std::int32_t installed = Bound(palm.CmInstallCreator, "CmInstallCreator")(creator, 1);
  if (installed != palm_desktop::kOk && installed != palm_desktop::kCreatorAlreadyInstalled)
    throw EConduitRegistryError("Problem Registering Conduit");

  const auto setName = Bound(palm.CmSetCreatorName, "CmSetCreatorName");
  const auto setValue = [&](const char* name, const std::string& value, const char* failure) {
    Check(Bound(palm.CmSetCreatorValueString, "CmSetCreatorValueString")(creator, name, value.c_str()), failure);
  };
  Check(setName(creator, conduit.fileName.c_str()), "Problem Setting Conduit Path");

  // A Java or COM conduit is run by its engine: the engine is the library
  // HotSync loads, and the conduit's own values tell the engine what to run.
  if (const TJavaConduitSettings* java = conduit.javaSettings.get()) {
    Check(setName(creator, "jsync13.dll"), "Problem Setting Conduit Path");
    setValue("ClassPath13", ExpandInstalledPath(in, java->classPath), "Problem Setting Conduit ClassPath");
    setValue("ClassName", java->className, "Problem Setting Conduit ClassName");
  }
  if (const TComConduitSettings* com = conduit.comSettings.get()) {
    Check(setName(creator, "comconduit.dll"), "Problem Setting Conduit Path");
    setValue("COMClient", com->comClient, "Problem Setting Conduit COMClient");
  }

  Check(Bound(palm.CmSetCreatorPriority, "CmSetCreatorPriority")(creator, static_cast<std::uint16_t>(conduit.priority)),
        "Problem Setting Conduit Priority");

  struct Optional {
    palm_desktop::CmSetCreatorTextCall call;
    const char* callName;
    const std::string& value;
    const char* failure;
  };
  const Optional optional[] = {
      {palm.CmSetCreatorFile, "CmSetCreatorFile", conduit.file, "Problem Setting Conduit File"},
      {palm.CmSetCreatorDirectory, "CmSetCreatorDirectory", conduit.directory, "Problem Setting Conduit Directory"},
      {palm.CmSetCreatorRemote, "CmSetCreatorRemote", conduit.remote, "Problem Setting Conduit Remote Database"},
      {palm.CmSetCreatorUser, "CmSetCreatorUser", conduit.user, "Problem Setting Conduit User"},
      {palm.CmSetCreatorInfo, "CmSetCreatorInfo", conduit.info, "Problem Setting Conduit Info"},
      {palm.CmSetCreatorTitle, "CmSetCreatorTitle", conduit.name, "Problem Setting Conduit Title"},
  };
  for (const Optional& value : optional)
    if (!value.value.empty()) Check(Bound(value.call, value.callName)(creator, value.value.c_str()), value.failure);
}

}  // namespace installer
