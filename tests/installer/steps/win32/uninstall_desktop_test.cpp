// The record's writer and its player against the Palm Desktop stand-in:
// the Conduit Manager's keys found and recorded, notifiers and conduits
// removed through the Conduit Manager of the recorded HotSync folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/steps/win32/uninstall_record.h"
#include "installer/steps/win32/uninstaller.h"
#include "installer/system/win32/shared_file_count.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "palm/desktop/desktop_state.h"
#include "platform/file.h"
#include "tests/installer/win32/recording_ui.h"
#include "tests/installer/win32/uninstall_fixture.h"
#include "tests/palm/desktop/desktop_fixture.h"

namespace installer {
namespace {

using install_testing::RecordingUi;
using install_testing::TestProduct;
using palm_desktop::CreatorId;
using palm_desktop::CreatorText;

std::string Attr(const XmlElement& element, const char* name) {
  const std::string* value = element.Attribute(name);
  return value ? *value : "<missing>";
}

bool Registered(const std::string& notifier) {
  const std::vector<std::string> list = palm_desktop::ReadDesktop().notifiers;
  return std::find(list.begin(), list.end(), notifier) != list.end();
}

// The calls of the log whose line starts with `call` and names `argument`.
int Calls(const std::string& call, const std::string& argument) {
  int n = 0;
  for (const std::string& line : palm_desktop::ReadCallLog())
    if (line.rfind(call + "(", 0) == 0 && line.find(argument) != std::string::npos) ++n;
  return n;
}

class UninstallDesktop : public desktop_testing::DesktopTest {
protected:
  void SetUp() override {
    DesktopTest::SetUp();
    MakeDesktop({palm_desktop::User{"Anna", 0, "", {}}});
  }
  palm_desktop::NmPathCall Nm(const char* name) { return Bind<palm_desktop::NmPathCall>("CondMgr.dll", name); }
  std::string Unique(const std::string& stem) {
    return stem + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made_);
  }
  std::string SaveRecord(const std::string& elements) {
    const std::string path = temp_.File(Unique("record") + ".un0");
    SaveXmlDocumentUtf16(UninstallRecordStart("urn:ventara:test") + elements + UninstallRecordEnd(), path);
    return path;
  }

private:
  int made_ = 0;
};

TEST_F(UninstallDesktop, ANotifierIsUnregisteredThroughTheRecordedConduitManager) {
  const std::string registered = MakeFile("notify.dll", "MZ");
  const std::string never = MakeFile("never.dll", "MZ");
  ASSERT_EQ(Nm("NmRegister")(registered.c_str()), 0);
  ASSERT_EQ(Nm("NmFind")(registered.c_str()), 0);
  palm_desktop::ClearCallLog();

  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  RecordingUi ui;
  EXPECT_FALSE(Uninstall(in, SaveRecord(UnNotifyElement(registered) + UnNotifyElement(never) +
                                        HotSyncPathElement(HotSyncFolder())),
                         ui));
  EXPECT_FALSE(Registered(registered));
  EXPECT_EQ(Calls("NmFind", registered), 1);
  EXPECT_EQ(Calls("NmUnregister", registered), 1);
  EXPECT_EQ(Calls("NmFind", never), 1);
  EXPECT_EQ(Calls("NmUnregister", never), 0) << "a notifier NmFind does not know is not unregistered";
  EXPECT_EQ(in.uninstallMessages, "");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Uninstall Successful.");
}

TEST_F(UninstallDesktop, WithoutAConduitManagerANotifierIsNotedAndNothingIsCalled) {
  const std::string notifier = MakeFile("notify.dll", "MZ");
  ASSERT_EQ(Nm("NmRegister")(notifier.c_str()), 0);
  palm_desktop::ClearCallLog();
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  RecordingUi ui;
  Uninstall(in, SaveRecord(UnNotifyElement(notifier)), ui);
  EXPECT_TRUE(Registered(notifier));
  EXPECT_EQ(in.uninstallMessages, "Unable to load \\CondMgr.dll.  Notifier " + notifier + " not unregistered\n\r");
  EXPECT_EQ(Calls("NmFind", notifier), 0);
  Nm("NmUnregister")(notifier.c_str());
}

TEST_F(UninstallDesktop, AConduitManagerWithoutNotifierCallsIsNoted) {
  MakeDesktop({palm_desktop::User{"Anna", 0, "", {}}}, palm_desktop::Variant::NoNotifiers);
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  RecordingUi ui;
  const std::string notifier = MakeFile("notify.dll", "MZ");
  EXPECT_FALSE(Uninstall(in, SaveRecord(HotSyncPathElement(HotSyncFolder()) + UnNotifyElement(notifier)), ui));
  EXPECT_EQ(in.uninstallMessages, "Problem calling Conduit Manager library from " + HotSyncFolder() +
                                      "\\CondMgr.dll.  Notifier " + notifier + " not unregistered\n\r");
  EXPECT_EQ(ui.boxes.back().text, "Uninstall Successful.");
}

TEST_F(UninstallDesktop, AConduitIsRemovedByItsCreatorAndHotSyncIsToBeRestarted) {
  const CreatorId creator = UniqueCreator();
  const std::string conduit = MakeFile(Unique("cond") + ".dll", "MZ");
  ASSERT_EQ(Bind<palm_desktop::CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(creator, 1), 0);
  ASSERT_EQ(Bind<palm_desktop::CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName")(creator, conduit.c_str()), 0);
  ASSERT_TRUE(palm_desktop::FindConduit(creator));

  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  RecordingUi ui;
  EXPECT_FALSE(Uninstall(in, SaveRecord(RemoveConduitElement(conduit, CreatorText(creator)) +
                                        HotSyncPathElement(HotSyncFolder() + "\\")),
                         ui));
  EXPECT_FALSE(palm_desktop::FindConduit(creator));
  EXPECT_EQ(in.uninstallMessages, "");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Please restart HotSync to complete the removal of this product");
  EXPECT_EQ(ui.boxes[0].caption, "Corvane removal");
  EXPECT_EQ(ui.boxes[0].icon, TBoxIcon::Information);
}

// Native, Java and COM conduits: the writer finds each one's key by the
// value that names it and records it below HKEY_CURRENT_USER; the player
// removes the conduit through the Conduit Manager, or, when that is gone,
// deletes the recorded key itself; the same path below HKEY_LOCAL_MACHINE
// stays.
TEST_F(UninstallDesktop, TheConduitManagersKeysAreRecordedAndRemovedWhereTheyLive) {
  enum Kind { Native, Java, Com };
  const struct {
    Kind kind;
    bool instAideBound;
    bool conduitManagerStays;
  } cases[] = {{Native, true, true}, {Java, true, true}, {Com, true, true}, {Native, false, true}, {Java, true, false}};
  for (const auto& c : cases) {
    const CreatorId creator = UniqueCreator();
    TestProduct product;
    TPalmInstaller in;
    product.Prepare(in);
    const std::string folder = temp_.File(Unique("product"));
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string installed = folder + "\\" + Unique("cond") + ".dll";
    std::ofstream(installed) << "MZ";
    TPalmInstallerFile file;
    file.fileName = installed.substr(installed.rfind('\\') + 1);
    file.destination = folder;
    file.conduit = std::make_unique<TConduitSettings>();
    file.conduit->fileName = installed;
    file.conduit->creatorID = CreatorText(creator);
    const auto setName = Bind<palm_desktop::CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName");
    const auto setValue = Bind<palm_desktop::CmSetCreatorValueStringCall>("CondMgr.dll", "CmSetCreatorValueString");
    ASSERT_EQ(Bind<palm_desktop::CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(creator, 1), 0);
    if (c.kind == Java) {
      file.conduit->javaSettings = std::make_unique<TJavaConduitSettings>();
      file.conduit->javaSettings->className = Unique("ventara.test.Conduit");
      setName(creator, "jsync13.dll");
      setValue(creator, "ClassName", file.conduit->javaSettings->className.c_str());
    } else if (c.kind == Com) {
      file.conduit->comSettings = std::make_unique<TComConduitSettings>();
      file.conduit->comSettings->comClient = Unique("Ventara.TestConduit");
      setName(creator, "comconduit.dll");
      setValue(creator, "COMClient", file.conduit->comSettings->comClient.c_str());
    } else {
      setName(creator, installed.c_str());
    }
    in.installationFiles.push_back(std::move(file));
    in.hotSyncDirectory = HotSyncFolder() + "\\";
    if (c.instAideBound)
      in.palm.PltInstallFile = Bind<palm_desktop::PltInstallFileCall>("InstAide.dll", "PltInstallFile");
    // As the file step leaves the record.
    in.uninstallRecord.AddDirectoryDeletion(folder);
    in.uninstallRecord.AddFileDeletion(installed);
    in.uninstallRecord.AddConduitRemoval(installed, CreatorText(creator));
    const std::string key = palm_desktop::FindConduit(creator)->key;
    install_testing::CreateKey(HKEY_LOCAL_MACHINE, key);  // a namesake that is not ours

    ASSERT_NO_THROW(WriteUninstallRecord(in));
    const XmlElement root = LoadXmlDocument(product.RecordPath(0));
    ASSERT_EQ(root.children.size(), 6u) << c.kind;
    EXPECT_EQ(Attr(root.children[3], "deletionType"), "RegistryKey");
    EXPECT_EQ(Attr(root.children[3], "deletionPath"), "HKEY_CURRENT_USER\\" + key) << c.kind;
    EXPECT_EQ(Attr(root.children[3], "creatorID"), CreatorText(creator));
    EXPECT_EQ(Attr(root.children[4], "deletionPath"), std::string(1, '\\') + product.UninstallKey()) << "the conduit keys come first";
    EXPECT_EQ(root.children[5].name, "hotSyncPath");
    EXPECT_EQ(root.children[5].text, in.hotSyncDirectory);

    const std::string condMgr = HotSyncFolder() + "\\CondMgr.dll";
    if (!c.conduitManagerStays) {
      Unload("CondMgr.dll");
      ASSERT_TRUE(MoveFileA(condMgr.c_str(), (condMgr + ".away").c_str()));
    }
    TPalmInstaller player;
    player.installerPath = product.SystemCopy();
    RecordingUi closing;
    EXPECT_FALSE(Uninstall(player, product.RecordPath(0), closing));
    if (!c.conduitManagerStays) {
      ASSERT_TRUE(MoveFileA((condMgr + ".away").c_str(), condMgr.c_str()));
    }
    EXPECT_FALSE(palm_desktop::FindConduit(creator)) << c.kind;
    EXPECT_FALSE(install_testing::KeyExists(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(install_testing::KeyExists(HKEY_LOCAL_MACHINE, key)) << "never the namesake below HKLM";
    EXPECT_FALSE(platform::FileExists(installed));
    EXPECT_FALSE(platform::DirectoryExists(folder));
    EXPECT_EQ(SharedFileCount(product.SystemCopy()), std::nullopt);
    ASSERT_FALSE(closing.boxes.empty());
    EXPECT_EQ(closing.boxes.back().text, c.conduitManagerStays
                                             ? "Please restart HotSync to complete the removal of this product"
                                             : "Uninstall Successful.");
    EXPECT_EQ(player.uninstallMessages,
              c.conduitManagerStays ? "" : "Unable to load " + in.hotSyncDirectory + "CondMgr.dll\n\r");
    install_testing::RemoveKeyTree(HKEY_LOCAL_MACHINE, key);
  }
}

TEST_F(UninstallDesktop, ANotifierOnlyProductRecordsTheHotSyncFolderForItsRemoval) {
  TestProduct product;
  TPalmInstaller in;
  product.Prepare(in);
  const std::string notifier = MakeFile(Unique("notify") + ".dll", "MZ");
  TPalmInstallerFile file;
  file.fileName = notifier.substr(notifier.rfind('\\') + 1);
  file.destination = temp_.Path();
  file.registerAsNotifier = true;
  in.installationFiles.push_back(std::move(file));
  in.canRegisterNotifiers = true;
  in.hotSyncDirectory = HotSyncFolder() + "\\";
  ASSERT_EQ(Nm("NmRegister")(notifier.c_str()), 0);
  in.uninstallRecord.AddFileDeletion(notifier);
  in.uninstallRecord.AddUnNotify(notifier);
  RecordingUi ui;
  ASSERT_NO_THROW(WriteUninstallRecord(in));
  const XmlElement root = LoadXmlDocument(product.RecordPath(0));
  ASSERT_FALSE(root.children.empty());
  EXPECT_EQ(root.children.back().name, "hotSyncPath");

  TPalmInstaller player;
  player.installerPath = product.SystemCopy();
  EXPECT_FALSE(Uninstall(player, product.RecordPath(0), ui));
  EXPECT_FALSE(Registered(notifier));
  EXPECT_EQ(player.uninstallMessages, "");
  EXPECT_EQ(ui.boxes.back().text, "Uninstall Successful.");
}

}  // namespace
}  // namespace installer
