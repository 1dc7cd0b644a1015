#pragma once
// The Palm Desktop calls the installer has bound, one pointer per call,
// nullptr while a call is not bound (its library not loaded, or an older
// Palm Desktop without it). The library start-up fills them; the steps of
// the run call them.
#include "palm/desktop/desktop_calls.h"

struct TPalmDesktopFunctions {
  // CondMgr.dll
  palm_desktop::CmGetHotSyncExecPathCall CmGetHotSyncExecPath = nullptr;
  palm_desktop::CmInstallCreatorCall CmInstallCreator = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorName = nullptr;
  palm_desktop::CmSetCreatorPriorityCall CmSetCreatorPriority = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorFile = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorDirectory = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorRemote = nullptr;
  palm_desktop::CmSetCreatorValueStringCall CmSetCreatorValueString = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorUser = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorInfo = nullptr;
  palm_desktop::CmSetCreatorTextCall CmSetCreatorTitle = nullptr;
  palm_desktop::CmRemoveConduitByCreatorIDCall CmRemoveConduitByCreatorID = nullptr;
  palm_desktop::NmPathCall NmRegister = nullptr;
  palm_desktop::NmPathCall NmUnregister = nullptr;
  palm_desktop::NmPathCall NmFind = nullptr;
  // InstAide.dll
  palm_desktop::PltGetUserCountCall PltGetUserCount = nullptr;
  palm_desktop::PltGetUserCall PltGetUser = nullptr;
  palm_desktop::PltInstallFileCall PltInstallFile = nullptr;
  palm_desktop::PlmSlotInstallFileCall PlmSlotInstallFile = nullptr;
  // UserData.dll
  palm_desktop::UmGetUserIDCall UmGetUserID = nullptr;
  palm_desktop::UmGetRootDirectoryCall UmGetRootDirectory = nullptr;
  palm_desktop::UmGetUserDirectoryCall UmGetUserDirectory = nullptr;
  palm_desktop::UmSlotGetSlotCountCall UmSlotGetSlotCount = nullptr;
  palm_desktop::UmSlotGetInfoCall UmSlotGetInfo = nullptr;
  palm_desktop::UmSlotGetMediaTypeCall UmSlotGetMediaType = nullptr;
  palm_desktop::UmSlotGetDisplayNameCall UmSlotGetDisplayName = nullptr;
};
