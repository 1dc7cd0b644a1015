// Conduits installed and registered with the Conduit Manager stand-in, then
// read back from its registrations in the registry.
#include "installer/steps/win32/register_conduit.h"

#include <gtest/gtest.h>

#include "installer/conduit_registry_error.h"
#include "installer/corvane_types.h"
#include "installer/steps/win32/install_file.h"
#include "installer/system/win32/conduit_registry.h"
#include "installer/uninstall_elements.h"
#include "platform/file.h"
#include "tests/installer/steps/win32/desktop_installation_fixture.h"

namespace installer {
namespace {

using install_testing::DesktopInstallation;
using install_testing::DesktopPerson;
using palm_desktop::CreatorFromText;
using palm_desktop::User;

using Lines = std::vector<std::string>;
using Texts = std::map<std::string, std::string>;

class ConduitRegistration : public DesktopInstallation {
protected:
  void SetUp() override {
    DesktopInstallation::SetUp();
    StartDesktop({DesktopPerson("Anna", 1001)});
    creator = UniqueCreatorText();
    // Every name the Conduit Manager's list is searched by is this
    // process's own: the list is shared by every test running.
    library = "cond" + creator + ".dll";
    target = place.File(library);
    className = "com.ventara." + creator;
    comClient = "Ventara." + creator;
  }

  // The conduit library as an installation file for the PC.
  TConduitSettings& AddConduit(std::int32_t priority = 2) {
    file = AddFile(library, place.Path(), "conduit");
    auto conduit = std::make_unique<TConduitSettings>();
    conduit->fileName = library;
    conduit->creatorID = creator;
    conduit->priority = priority;
    in.installationFiles[file].conduit = std::move(conduit);
    return *in.installationFiles[file].conduit;
  }

  // The Conduit Manager calls the registration made, by name, in order.
  Lines CallNames() const {
    Lines names;
    for (const std::string& call : Calls("Cm")) names.push_back(call.substr(0, call.find('(')));
    return names;
  }

  Texts Registered() const {
    const auto conduit = palm_desktop::FindConduit(CreatorFromText(creator));
    return conduit ? conduit->texts : Texts{{"", "no registration"}};
  }

  std::string creator, library, target, className, comClient;
  std::size_t file = 0;
};

TEST_F(ConduitRegistration, ANativeConduitTakesThreeCallsAndIsRecorded) {
  AddConduit(70000);  // beyond 16 bits: the Conduit Manager keeps the low word
  palm_desktop::ClearCallLog();
  InstallFileForUser(in, file, 0);

  EXPECT_EQ(CallNames(), (Lines{"CmInstallCreator", "CmSetCreatorName", "CmSetCreatorPriority"}));
  EXPECT_EQ(Registered(), (Texts{{"conduit", target}}));
  const auto conduit = palm_desktop::FindConduit(CreatorFromText(creator));
  ASSERT_TRUE(conduit);
  EXPECT_EQ(conduit->priority, 70000u - 65536u);
  EXPECT_EQ(conduit->type, 1u);
  EXPECT_EQ(in.installationFiles[file].conduit->fileName, target);
  EXPECT_EQ(FindConduitRegistryKey(palm_desktop::kConduitListKey, target, kConduitAnyName), "\\" + conduit->key);
  EXPECT_EQ(Appended(), FileDeletionElement(target) + RemoveConduitElement(target, creator));
  EXPECT_EQ(LogLines(), (Lines{"Installing " + library, "Installing " + library + " to " + place.Path(),
                               "Registering " + library + " as conduit", "Beginning conduit setup API calls"}));
}

TEST_F(ConduitRegistration, EngineConduitsAndOptionalTextsReachTheConduitManager) {
  struct Case {
    const char* what;
    bool java, com;
    const char* name;
    Texts texts;  // beside "conduit" and the optional ones below
    Lines calls;  // after CmInstallCreator and the first CmSetCreatorName
  };
  const std::string jar = WithOneTrailingBackslash(in.hotSyncDirectory) + "java\\ventara.jar";
  const Case cases[] = {
      {"a Java conduit: the class path from the HotSync folder with one backslash", true, false, "",
       {{"conduit", "jsync13.dll"}, {"ClassPath13", jar}, {"ClassName", className}},
       {"CmSetCreatorName", "CmSetCreatorValueString", "CmSetCreatorValueString", "CmSetCreatorPriority"}},
      {"a COM conduit", false, true, "",
       {{"conduit", "comconduit.dll"}, {"COMClient", comClient}},
       {"CmSetCreatorName", "CmSetCreatorValueString", "CmSetCreatorPriority"}},
      {"both: the COM engine stays", true, true, "",
       {{"conduit", "comconduit.dll"}, {"ClassPath13", jar}, {"ClassName", className}, {"COMClient", comClient}},
       {"CmSetCreatorName", "CmSetCreatorValueString", "CmSetCreatorValueString", "CmSetCreatorName",
        "CmSetCreatorValueString", "CmSetCreatorPriority"}},
      {"a title of one blank is set", false, false, " ", {{"conduit", ""}, {"Title", " "}},
       {"CmSetCreatorPriority", "CmSetCreatorTitle"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TConduitSettings& conduit = AddConduit();
    if (c.java) {
      conduit.javaSettings = std::make_unique<TJavaConduitSettings>();
      conduit.javaSettings->classPath = "$HOTSYNCDIR\\java\\ventara.jar";
      conduit.javaSettings->className = className;
    }
    if (c.com) {
      conduit.comSettings = std::make_unique<TComConduitSettings>();
      conduit.comSettings->comClient = comClient;
    }
    conduit.name = c.name;
    palm_desktop::ClearCallLog();
    InstallFileForUser(in, file, 0);

    Texts texts = c.texts;
    if (texts["conduit"].empty()) texts["conduit"] = target;
    EXPECT_EQ(Registered(), texts);
    Lines calls = {"CmInstallCreator", "CmSetCreatorName"};
    calls.insert(calls.end(), c.calls.begin(), c.calls.end());
    EXPECT_EQ(CallNames(), calls);
    // The uninstall record and the registry scripts find the registration
    // by the value of its kind.
    const auto registered = palm_desktop::FindConduit(CreatorFromText(creator));
    ASSERT_TRUE(registered);
    const std::string list = palm_desktop::kConduitListKey;
    if (c.java) {
      EXPECT_EQ(FindConduitRegistryKey(list, className, kConduitClassName), "\\" + registered->key);
    }
    if (c.com) {
      EXPECT_EQ(FindConduitRegistryKey(list, comClient, kConduitComClient), "\\" + registered->key);
    }
    palm_desktop::RemoveConduit(CreatorFromText(creator));
  }
}

TEST_F(ConduitRegistration, EveryOptionalTextIsSetWithItsOwnCall) {
  TConduitSettings& conduit = AddConduit();
  conduit.file = "VentaraDB";
  conduit.directory = "Ventara";
  conduit.remote = "TRvk_Client";
  conduit.user = "Anna";
  conduit.info = "Agent tables";
  conduit.name = "Ventara";
  palm_desktop::ClearCallLog();
  InstallFileForUser(in, file, 0);
  EXPECT_EQ(Registered(), (Texts{{"conduit", target},
                                 {"File", "VentaraDB"},
                                 {"Directory", "Ventara"},
                                 {"Remote", "TRvk_Client"},
                                 {"User", "Anna"},
                                 {"Info", "Agent tables"},
                                 {"Title", "Ventara"}}));
  EXPECT_EQ(CallNames(), (Lines{"CmInstallCreator", "CmSetCreatorName", "CmSetCreatorPriority", "CmSetCreatorFile",
                                "CmSetCreatorDirectory", "CmSetCreatorRemote", "CmSetCreatorUser",
                                "CmSetCreatorInfo", "CmSetCreatorTitle"}));
}

TEST_F(ConduitRegistration, AConduitRegisteredAgainIsUpdatedInItsOneRegistration) {
  AddConduit();
  InstallFileForUser(in, file, 0);
  in.installationFiles[file].conduit->priority = 5;
  ForgetAppended();
  palm_desktop::ClearCallLog();
  InstallFileForUser(in, file, 0);
  EXPECT_EQ(Calls("CmInstallCreator"), Lines{"CmInstallCreator('" + creator + "', 1) = -1005"})
      << "the Conduit Manager's answer for a creator it knows is no failure";
  int registrations = 0;
  for (const palm_desktop::Conduit& conduit : palm_desktop::ListConduits())
    if (conduit.creator == CreatorFromText(creator)) {
      ++registrations;
      EXPECT_EQ(conduit.priority, 5u);
    }
  EXPECT_EQ(registrations, 1);
  EXPECT_EQ(Appended(), FileDeletionElement(target) + RemoveConduitElement(target, creator));
}

TEST_F(ConduitRegistration, EachFailingCallGivesItsMessageAndNoConduitElement) {
  struct Case {
    const char* fault;  // the fault plan
    const char* message;
  };
  const Case cases[] = {
      {"CmInstallCreator:1:-1", "Problem Registering Conduit"},
      {"CmSetCreatorName:1:-1", "Problem Setting Conduit Path"},
      {"CmSetCreatorName:2:-1", "Problem Setting Conduit Path"},  // the Java engine
      {"CmSetCreatorValueString:1:-1", "Problem Setting Conduit ClassPath"},
      {"CmSetCreatorValueString:2:-1", "Problem Setting Conduit ClassName"},
      {"CmSetCreatorName:3:-1", "Problem Setting Conduit Path"},  // the COM engine
      {"CmSetCreatorValueString:3:-1", "Problem Setting Conduit COMClient"},
      {"CmSetCreatorPriority:1:-1", "Problem Setting Conduit Priority"},
      {"CmSetCreatorFile:1:-1", "Problem Setting Conduit File"},
      {"CmSetCreatorDirectory:1:-1", "Problem Setting Conduit Directory"},
      {"CmSetCreatorRemote:1:-1", "Problem Setting Conduit Remote Database"},
      {"CmSetCreatorUser:1:-1", "Problem Setting Conduit User"},
      {"CmSetCreatorInfo:1:-1", "Problem Setting Conduit Info"},
      {"CmSetCreatorTitle:1:-1", "Problem Setting Conduit Title"},
      {"CmSetCreatorPriority:1:-1005", "Problem Setting Conduit Priority"},  // only installing may say "already"
  };
  TConduitSettings& conduit = AddConduit();
  conduit.javaSettings = std::make_unique<TJavaConduitSettings>();
  conduit.javaSettings->classPath = "$HOTSYNCDIR";
  conduit.javaSettings->className = className;
  conduit.comSettings = std::make_unique<TComConduitSettings>();
  conduit.comSettings->comClient = comClient;
  conduit.file = conduit.directory = conduit.remote = conduit.user = conduit.info = conduit.name = "x";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    palm_desktop::SetFaultPlan(c.fault);
    ForgetAppended();
    try {
      InstallFileForUser(in, file, 0);
      ADD_FAILURE() << "no failure";
    } catch (const EConduitRegistryError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(Appended(), FileDeletionElement(target)) << "the copy stays recorded, the conduit does not";
  }
  palm_desktop::SetFaultPlan("");
}

TEST(RegisterConduit, WithoutTheConduitManagerSaysWhichCallIsMissing) {
  TPalmInstaller in;
  TConduitSettings conduit;
  conduit.creatorID = "TRvk";
  try {
    RegisterConduit(in, conduit);
    FAIL() << "no failure";
  } catch (const EConduitRegistryError& e) {
    EXPECT_STREQ(e.what(), "Problem calling CmInstallCreator");
  }
}

}  // namespace
}  // namespace installer
