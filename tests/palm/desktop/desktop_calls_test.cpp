// The calls the installer makes on the Palm Desktop libraries, loaded by name
// from the HotSync folder, against the state they keep.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "installer/system/win32/conduit_registry.h"
#include "tests/palm/desktop/desktop_fixture.h"

namespace desktop_testing {
namespace {

using namespace palm_desktop;
using ::testing::ElementsAre;

// One user with two slots of different media and one with none, so the slot calls can be tested
// against a user who has no slots at all.
const std::vector<User> kAnnAndBob = {
    {"Ann", 0, "", {{0, "SD Card", kCardMedia}, {1, "Internal", kHiddenSlotMedia}}},
    {"Bob", 0, "", {}},
};

// The resource names the key the conduits are registered below.
std::string ConduitListKeyOf(HMODULE instAide) {
  char text[256] = {};
  // LoadStringA returns the number of characters copied, without the terminator, and 0 if the
  // resource is not found; the result is then an empty string.
  const int length = LoadStringA(instAide, kConduitListKeyResource, text, sizeof text);
  return std::string(text, length > 0 ? length : 0);
}

// Follows one registration through its life: created, filled in, found by the installer's own
// lookup, installed a second time and removed. The steps build on each other, so their order
// matters.
TEST_F(DesktopTest, ConduitRegistrationIsWrittenFoundUpdatedAndRemoved) {
  MakeDesktop(kAnnAndBob);
  const CreatorId creator = UniqueCreator();
  auto install = Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator");
  auto valueString = Bind<CmSetCreatorValueStringCall>("CondMgr.dll", "CmSetCreatorValueString");
  auto priority = Bind<CmSetCreatorPriorityCall>("CondMgr.dll", "CmSetCreatorPriority");
  auto remove = Bind<CmRemoveConduitByCreatorIDCall>("CondMgr.dll", "CmRemoveConduitByCreatorID");

  // Fatal, because each later step needs this registration.
  ASSERT_EQ(install(creator, 1), kOk);
  // Names of this test's own: the conduit list is shared with other tests
  // running beside it, and the lookup goes by name.
  const std::string tag = CreatorText(creator);
  const std::string library = "C:\\Program Files\\Ventara\\VentCond" + tag + ".dll";
  const std::string comClient = "Ventara.Sync." + tag;
  const std::string className = "org.ventara.Sync" + tag;
  // Pairs a setter with the value name its text is stored under. The two need not resemble each
  // other: CmSetCreatorName writes "conduit".
  struct TextCall {
    const char* call;
    const char* value;
    const char* valueName;
  };
  // The table holds bare pointers, one of them into library, so that string has to outlive both
  // loops below.
  const TextCall texts[] = {
      {"CmSetCreatorName", library.c_str(), "conduit"},
      {"CmSetCreatorFile", "VentData", "File"},
      {"CmSetCreatorDirectory", "Ventara", "Directory"},
      {"CmSetCreatorRemote", "VentDB", "Remote"},
      {"CmSetCreatorUser", "Ann", "User"},
      {"CmSetCreatorInfo", "Вентара", "Info"},
      {"CmSetCreatorTitle", "Ventara", "Title"},
  };
  // These setters share one signature, so they can be bound by name inside the loop.
  for (const TextCall& t : texts) EXPECT_EQ(Bind<CmSetCreatorTextCall>("CondMgr.dll", t.call)(creator, t.value), kOk) << t.call;
  // COMClient and ClassName are written through the general call, which takes the value name as an
  // argument.
  EXPECT_EQ(valueString(creator, "COMClient", comClient.c_str()), kOk);
  EXPECT_EQ(valueString(creator, "ClassName", className.c_str()), kOk);
  EXPECT_EQ(priority(creator, 7), kOk);

  std::optional<Conduit> conduit = FindConduit(creator);
  // Reading an empty optional is undefined, so the test must stop here if the conduit is missing.
  ASSERT_TRUE(conduit);
  EXPECT_EQ(conduit->type, 1u);
  EXPECT_EQ(conduit->priority, 7u);
  for (const TextCall& t : texts) EXPECT_EQ(conduit->texts[t.valueName], t.value) << t.call;
  EXPECT_EQ(conduit->texts["COMClient"], comClient);
  EXPECT_EQ(conduit->texts["ClassName"], className);

  // What the installer's lookup finds, by the path the resource names (it
  // answers with a leading backslash).
  const std::string listKey = ConduitListKeyOf(Library("InstAide.dll"));
  ASSERT_EQ(listKey, kConduitListKey);
  // The folder and the letter case differ from what was registered, so this match rests on the
  // file name alone, compared without regard to case.
  EXPECT_EQ(installer::FindConduitRegistryKey(listKey, "d:\\elsewhere\\ventcond" + tag + ".DLL", installer::kConduitAnyName),
            "\\" + conduit->key);
  EXPECT_EQ(installer::FindConduitRegistryKey(listKey, comClient, installer::kConduitComClient), "\\" + conduit->key);
  EXPECT_EQ(installer::FindConduitRegistryKey(listKey, className, installer::kConduitClassName), "\\" + conduit->key);

  // Installed again: the same registration, kept and updated.
  EXPECT_EQ(install(creator, 1), kCreatorAlreadyInstalled);
  EXPECT_EQ(Bind<CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName")(creator, "comconduit.dll"), kOk);
  std::optional<Conduit> again = FindConduit(creator);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->key, conduit->key);
  EXPECT_EQ(again->texts["conduit"], "comconduit.dll");
  EXPECT_EQ(again->texts["Title"], "Ventara");

  EXPECT_EQ(remove(creator), kOk);
  EXPECT_FALSE(FindConduit(creator));
  // After the removal, both a second removal and the setters report that the creator is not
  // installed; a setter does not bring the registration back.
  EXPECT_EQ(remove(creator), kCreatorNotInstalled);
  EXPECT_EQ(Bind<CmSetCreatorTextCall>("CondMgr.dll", "CmSetCreatorName")(creator, "x.dll"), kCreatorNotInstalled);
  EXPECT_EQ(priority(creator, 1), kCreatorNotInstalled);
}

// Each creator gets a key of its own, so removing one must leave the other in place. No users are
// needed to register conduits.
TEST_F(DesktopTest, TwoCreatorsGetTwoRegistrations) {
  MakeDesktop({});
  auto install = Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator");
  const CreatorId first = UniqueCreator(), second = UniqueCreator();
  ASSERT_EQ(install(first, 1), kOk);
  ASSERT_EQ(install(second, 1), kOk);
  ASSERT_TRUE(FindConduit(first) && FindConduit(second));
  EXPECT_NE(FindConduit(first)->key, FindConduit(second)->key);
  EXPECT_EQ(Bind<CmRemoveConduitByCreatorIDCall>("CondMgr.dll", "CmRemoveConduitByCreatorID")(first), kOk);
  EXPECT_FALSE(FindConduit(first));
  EXPECT_TRUE(FindConduit(second));
}

// Two different answers mean "not there". Before the first registration there is no list at all;
// once it has been made, the list stays even when its last entry is removed, so the same lookup
// goes from kNotifierListMissing to kNotifierNotFound.
TEST_F(DesktopTest, NotifiersAreRegisteredFoundAndUnregistered) {
  MakeDesktop({});
  auto registerCall = Bind<NmPathCall>("CondMgr.dll", "NmRegister");
  auto unregister = Bind<NmPathCall>("CondMgr.dll", "NmUnregister");
  auto find = Bind<NmPathCall>("CondMgr.dll", "NmFind");
  const char* notifier = "C:\\Program Files\\Ventara\\notify.dll";

  EXPECT_EQ(find(notifier), kNotifierListMissing);
  EXPECT_EQ(unregister(notifier), kNotifierListMissing);
  EXPECT_EQ(registerCall(notifier), kOk);
  EXPECT_EQ(find(notifier), kOk);
  EXPECT_EQ(find("C:\\other.dll"), kNotifierNotFound);
  EXPECT_THAT(ReadDesktop().notifiers, ElementsAre(notifier));
  EXPECT_EQ(unregister(notifier), kOk);
  EXPECT_EQ(find(notifier), kNotifierNotFound);
  EXPECT_EQ(unregister(notifier), kNotifierNotFound);
  EXPECT_TRUE(ReadDesktop().notifiers.empty());
}

// The caller first offers a buffer that is too small and learns the needed size, then calls again
// with a buffer of that size.
TEST_F(DesktopTest, UserNamesComeByTheTwoCallProtocol) {
  // The longest name that still fits: kNameBufferSize - 1 characters and the terminator.
  const std::string longest(kNameBufferSize - 1, 'n');
  const std::vector<std::string> names = {"A", "Ann Smith", "\xC0\xED\xED\xE0" /* Анна in 1251 */, longest};
  std::vector<User> users;
  for (const std::string& name : names) users.push_back({name, 0, "", {}});
  MakeDesktop(users);
  auto count = Bind<PltGetUserCountCall>("InstAide.dll", "PltGetUserCount");
  auto getUser = Bind<PltGetUserCall>("InstAide.dll", "PltGetUser");

  ASSERT_EQ(count(), static_cast<std::int32_t>(names.size()));
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    // One byte is too small even for the name "A", which needs two. The question mark shows that a
    // refused call leaves the buffer untouched.
    char probe[1] = {'?'};
    std::int32_t size = 1;
    EXPECT_EQ(getUser(static_cast<std::int32_t>(i), probe, &size), kBufferTooSmall);
    // The size counts the terminator, and it counts bytes: the four-byte name in code page 1251
    // needs 5.
    EXPECT_EQ(size, static_cast<std::int32_t>(names[i].size() + 1));
    EXPECT_LE(size, kNameBufferSize);
    EXPECT_EQ(probe[0], '?');
    std::vector<char> buffer(size);
    EXPECT_EQ(getUser(static_cast<std::int32_t>(i), buffer.data(), &size), kOk);
    EXPECT_EQ(std::string(buffer.data()), names[i]);
  }
  char buffer[kNameBufferSize];
  std::int32_t size = kNameBufferSize;
  // The valid indexes end at the count minus one, so the count itself is the first bad index;
  // negative ones are refused as well.
  EXPECT_EQ(getUser(static_cast<std::int32_t>(names.size()), buffer, &size), kNoSuchUser);
  EXPECT_EQ(getUser(-1, buffer, &size), kNoSuchUser);
}

TEST_F(DesktopTest, UserIdsAndFoldersLieBelowTheRoot) {
  MakeDesktop({{"Ann", 0, "", {}}, {"Bob/Jr", 4711, "", {}}});
  auto getId = Bind<UmGetUserIDCall>("UserData.dll", "UmGetUserID");
  auto root = Bind<UmGetRootDirectoryCall>("UserData.dll", "UmGetRootDirectory");
  auto userFolder = Bind<UmGetUserDirectoryCall>("UserData.dll", "UmGetUserDirectory");

  char path[kPathBufferSize];
  // In and out: the capacity before the call, and possibly another value after it. That is why it
  // is set again before the calls below.
  std::int16_t size = kPathBufferSize;
  ASSERT_EQ(root(path, &size), kOk);
  const std::string rootFolder = path;
  EXPECT_EQ(rootFolder, HotSyncFolder());

  std::uint32_t ids[2] = {};
  ASSERT_EQ(getId(0, &ids[0]), kOk);
  ASSERT_EQ(getId(1, &ids[1]), kOk);
  // An id given in the set-up is kept as it is.
  EXPECT_EQ(ids[1], 4711u);
  EXPECT_NE(ids[0], ids[1]);
  // The failed call must not touch its output: ids[0] is used again below to find Ann's folder.
  EXPECT_EQ(getId(2, &ids[0]), kNoSuchUser);

  // The folder name follows the user name, with the slash, which a file name cannot hold, replaced
  // by an underscore.
  const char* folders[] = {"Ann", "Bob_Jr"};
  for (int i = 0; i < 2; ++i) {
    size = kPathBufferSize;
    ASSERT_EQ(userFolder(ids[i], path, &size), kOk);
    EXPECT_EQ(std::string(path), folders[i]);
    // The call returns a path relative to the root, so the root has to be put in front before the
    // folder can be looked up.
    const DWORD attributes = GetFileAttributesA((rootFolder + "\\" + path).c_str());
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) << path;
  }
  // "Ann" needs three characters and the terminator, so with room for two the call fails and
  // reports 4.
  size = 2;
  EXPECT_EQ(userFolder(ids[0], path, &size), kBufferTooSmall);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(userFolder(999999, path, &size), kNoSuchUser);
}

TEST_F(DesktopTest, SlotsGiveNumbersMediaAndDisplayNames) {
  MakeDesktop(kAnnAndBob);
  auto getId = Bind<UmGetUserIDCall>("UserData.dll", "UmGetUserID");
  auto slotCount = Bind<UmSlotGetSlotCountCall>("UserData.dll", "UmSlotGetSlotCount");
  auto slotInfo = Bind<UmSlotGetInfoCall>("UserData.dll", "UmSlotGetInfo");
  auto media = Bind<UmSlotGetMediaTypeCall>("UserData.dll", "UmSlotGetMediaType");
  auto displayName = Bind<UmSlotGetDisplayNameCall>("UserData.dll", "UmSlotGetDisplayName");

  std::uint32_t ann = 0, bob = 0;
  ASSERT_EQ(getId(0, &ann), kOk);
  ASSERT_EQ(getId(1, &bob), kOk);
  // Starts at a value that is not expected, so a call that returned kOk without writing the count
  // would be noticed.
  std::uint16_t count = 99;
  ASSERT_EQ(slotCount(ann, &count), kOk);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(slotCount(bob, &count), kOk);
  EXPECT_EQ(count, 0);

  // 77 marks entries that were not written. The count goes in as the room available and comes out
  // as the number filled: with room for three and two slots, the third entry must still be 77.
  std::uint32_t slots[3] = {77, 77, 77};
  count = 3;
  ASSERT_EQ(slotInfo(ann, slots, &count), kOk);
  EXPECT_EQ(count, 2);
  EXPECT_THAT(slots, ElementsAre(0u, 1u, 77u));
  // Restored so that the next call, with room for one, shows that it leaves the second entry
  // alone.
  slots[0] = slots[1] = 77;
  count = 1;  // room for one: one is filled
  ASSERT_EQ(slotInfo(ann, slots, &count), kOk);
  EXPECT_EQ(count, 1);
  EXPECT_THAT(slots, ElementsAre(0u, 77u, 77u));

  struct Case {
    std::uint32_t slot;
    std::uint32_t media;
    const char* name;
  };
  for (const Case& c : {Case{0, kCardMedia, "SD Card"}, Case{1, kHiddenSlotMedia, "Internal"}}) {
    SCOPED_TRACE(c.name);
    std::uint32_t code = 0;
    ASSERT_EQ(media(ann, c.slot, &code), kOk);
    EXPECT_EQ(code, c.media);
    char probe[1] = {'?'};
    std::int32_t size = 1;
    EXPECT_EQ(displayName(ann, c.slot, probe, &size), kBufferTooSmall);
    EXPECT_EQ(size, static_cast<std::int32_t>(std::strlen(c.name) + 1));
    EXPECT_EQ(probe[0], '?');
    char name[kNameBufferSize];
    // The size left by the refused call is passed on as it is, so this also proves that the
    // reported size is enough: 8 for "SD Card".
    EXPECT_EQ(displayName(ann, c.slot, name, &size), kOk);
    EXPECT_STREQ(name, c.name);
  }
  std::uint32_t code = 0;
  // Ann's slots are 0 and 1, so 2 is the first that does not exist; for Bob even 0 is missing.
  EXPECT_EQ(media(ann, 2, &code), kNoSuchSlot);
  EXPECT_EQ(media(bob, 0, &code), kNoSuchSlot);
}

// A user has a queue of their own and one for each slot. A file goes into exactly the queue that
// was named, as a copy.
TEST_F(DesktopTest, QueuesReceiveCopiesOfTheFiles) {
  MakeDesktop(kAnnAndBob);
  auto installFile = Bind<PltInstallFileCall>("InstAide.dll", "PltInstallFile");
  auto slotInstall = Bind<PlmSlotInstallFileCall>("InstAide.dll", "PlmSlotInstallFile");
  const std::string prc = MakeFile("Ventara.prc", "application bytes");
  const std::string pdb = MakeFile("Prices.pdb", "database bytes");
  // Read for the ids, which the slot calls need. The references below point into this snapshot, so
  // it has to stay alive until the end of the test.
  const DesktopState desk = ReadDesktop();
  const User& ann = desk.users[0];
  const User& bob = desk.users[1];

  EXPECT_EQ(installFile("Ann", prc.c_str()), kOk);
  EXPECT_EQ(slotInstall(ann.id, 0, pdb.c_str()), kOk);
  // nullopt selects the user's own queue, a number the queue of that slot.
  EXPECT_THAT(QueuedFiles(ann, std::nullopt), ElementsAre("Ventara.prc"));
  EXPECT_THAT(QueuedFiles(ann, 0u), ElementsAre("Prices.pdb"));
  EXPECT_TRUE(QueuedFiles(bob, std::nullopt).empty());
  EXPECT_EQ(ReadWholeFile(QueueFolder(ann, std::nullopt) + "\\Ventara.prc"), "application bytes");
  EXPECT_EQ(ReadWholeFile(QueueFolder(ann, 0u) + "\\Prices.pdb"), "database bytes");
  EXPECT_EQ(ReadWholeFile(prc), "application bytes") << "the source stays";

  // Each call names a different missing thing: the user by name, the slot of a known user, the
  // user by id, and lastly the source file. The check on Bob's queue after them shows that the
  // failures left nothing behind.
  EXPECT_EQ(installFile("Nobody", prc.c_str()), kNoSuchUser);
  EXPECT_EQ(slotInstall(bob.id, 0, pdb.c_str()), kNoSuchSlot);
  EXPECT_EQ(slotInstall(999999, 0, pdb.c_str()), kNoSuchUser);
  EXPECT_EQ(installFile("Bob", temp_.File("missing.prc").c_str()), kFileNotCopied);
  EXPECT_TRUE(QueuedFiles(bob, std::nullopt).empty());
}

// The return code is kOk whether or not the request counts, so only the stored counter tells the
// difference.
TEST_F(DesktopTest, RestartRequestsAreCounted) {
  MakeDesktop({});
  auto status = Bind<HsSetAppStatusCall>("hsAPI.dll", "HsSetAppStatus");
  EXPECT_EQ(ReadDesktop().restartRequests, 0u);
  EXPECT_EQ(status(2, 0), kOk);
  EXPECT_EQ(status(1, 0), kOk);
  EXPECT_EQ(status(2, 1), kOk);
  EXPECT_EQ(ReadDesktop().restartRequests, 1u) << "only status 2 with flags 0 asks for a restart";
  EXPECT_EQ(status(2, 0), kOk);
  EXPECT_EQ(ReadDesktop().restartRequests, 2u);
}

// The tests of the installer can rely on the log only if its form is fixed, so each line is
// compared in full. The user id and the slot number are given in the set-up to keep the expected
// text constant.
TEST_F(DesktopTest, CallLogPinsEveryCallInOrder) {
  MakeDesktop({{"Ann", 1001, "", {{3, "Card", kCardMedia}}}});
  const CreatorId creator = UniqueCreator();
  const std::string c = CreatorText(creator);
  char buffer[kPathBufferSize];
  std::int32_t size = kPathBufferSize;
  ASSERT_EQ(Bind<CmGetHotSyncExecPathCall>("CondMgr.dll", "CmGetHotSyncExecPath")(buffer, &size), kOk);
  EXPECT_EQ(std::string(buffer), HotSyncFolder() + "\\hotsync.exe");
  // The results from here on are not checked one by one, because each log line contains its own.
  Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(creator, 1);
  Bind<CmSetCreatorValueStringCall>("CondMgr.dll", "CmSetCreatorValueString")(creator, "COMClient", "V.Sync");
  Bind<CmRemoveConduitByCreatorIDCall>("CondMgr.dll", "CmRemoveConduitByCreatorID")(creator);
  Bind<NmPathCall>("CondMgr.dll", "NmFind")("C:\\n.dll");
  Bind<PltGetUserCountCall>("InstAide.dll", "PltGetUserCount")();
  // Too small on purpose. The first call fails and sets this to 4, and the second passes with that
  // value, so the log shows both halves of the protocol: (0, 1) giving 4, then (0, 4) giving the
  // name.
  std::int32_t nameSize = 1;
  Bind<PltGetUserCall>("InstAide.dll", "PltGetUser")(0, buffer, &nameSize);
  Bind<PltGetUserCall>("InstAide.dll", "PltGetUser")(0, buffer, &nameSize);
  std::uint32_t id = 0;
  Bind<UmGetUserIDCall>("UserData.dll", "UmGetUserID")(0, &id);
  std::uint32_t slots[4];
  std::uint16_t count = 4;
  Bind<UmSlotGetInfoCall>("UserData.dll", "UmSlotGetInfo")(id, slots, &count);
  std::uint32_t media = 0;
  Bind<UmSlotGetMediaTypeCall>("UserData.dll", "UmSlotGetMediaType")(id, 3, &media);
  const std::string file = MakeFile("a.prc", "x");
  Bind<PlmSlotInstallFileCall>("InstAide.dll", "PlmSlotInstallFile")(id, 3, file.c_str());
  Bind<HsSetAppStatusCall>("hsAPI.dll", "HsSetAppStatus")(2, 0);

  // One line for each call, failed ones included, with the sizes as they were on entry before the
  // equals sign and the outputs after the arrow. The 13 added to the folder's length is the 12
  // characters of "\hotsync.exe" and the terminator.
  EXPECT_THAT(ReadCallLog(),
              ElementsAre("CmGetHotSyncExecPath(260) = 0 -> \"" + HotSyncFolder() + "\\hotsync.exe\", " +
                              std::to_string(HotSyncFolder().size() + 13),
                          "CmInstallCreator('" + c + "', 1) = 0",
                          "CmSetCreatorValueString('" + c + "', \"COMClient\", \"V.Sync\") = 0",
                          "CmRemoveConduitByCreatorID('" + c + "') = 0",
                          "NmFind(\"C:\\n.dll\") = -1013",
                          "PltGetUserCount() = 1",
                          "PltGetUser(0, 1) = -1009 -> 4",
                          "PltGetUser(0, 4) = 0 -> \"Ann\", 4",
                          "UmGetUserID(0) = 0 -> 1001",
                          "UmSlotGetInfo(1001, 4) = 0 -> [3]",
                          "UmSlotGetMediaType(1001, 3) = 0 -> 'sdig'",
                          "PlmSlotInstallFile(1001, 3, \"" + file + "\") = 0",
                          "HsSetAppStatus(2, 0) = 0"));
}

TEST_F(DesktopTest, FaultPlanFailsTheNamedUseAcrossLoads) {
  MakeDesktop({});
  const CreatorId first = UniqueCreator(), second = UniqueCreator(), third = UniqueCreator();
  // Each entry is a call, which use of it fails, and the code it then returns: the second
  // CmInstallCreator gives -1, the first NmFind gives -7. Uses that are not named run normally.
  SetFaultPlan("CmInstallCreator:2:-1,NmFind:1:-7");
  EXPECT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(first, 1), kOk);
  // The count goes on when the library is loaded again, as the installer
  // and its uninstaller each load it afresh.
  Unload("CondMgr.dll");
  EXPECT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(second, 1), -1);
  EXPECT_FALSE(FindConduit(second)) << "a failed call does nothing";
  EXPECT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(third, 1), kOk);
  EXPECT_EQ(Bind<NmPathCall>("CondMgr.dll", "NmFind")("C:\\n.dll"), -7);
  // The second use is past the planned one, so this is the real answer of a desktop without a
  // notifier list.
  EXPECT_EQ(Bind<NmPathCall>("CondMgr.dll", "NmFind")("C:\\n.dll"), kNotifierListMissing);
  const std::vector<std::string> log = ReadCallLog();
  // Three installs and two lookups; a call failed by the plan is logged too, marked as a fault.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[1], "CmInstallCreator('" + CreatorText(second) + "', 1) = -1 (fault)");

  // Setting a plan starts the counts again.
  SetFaultPlan("CmInstallCreator:1:-5");
  EXPECT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(second, 1), -5);
  SetFaultPlan("");
  EXPECT_EQ(Bind<CmInstallCreatorCall>("CondMgr.dll", "CmInstallCreator")(second, 1), kOk);
}

// One plan for each way to go wrong: the use and result left out, an unknown call, a use that is
// not a number, and an empty result. A refused plan is not stored, as the last check shows.
TEST_F(DesktopTest, MalformedFaultPlansAreRefused) {
  MakeDesktop({});
  for (const char* plan : {"CmInstallCreator", "NoSuchCall:1:2", "NmFind:x:1", "NmFind:1:"}) {
    EXPECT_THROW(SetFaultPlan(plan), EDesktopState) << plan;
  }
  EXPECT_EQ(ReadDesktop().faultPlan, "");
}

TEST_F(DesktopTest, CallsWithoutADesktopSayThereIsNone) {
  MakeDesktop({{"Ann", 0, "", {}}});
  // The libraries have to be loaded and the log's path worked out while the desktop still exists.
  HMODULE instAide = Library("InstAide.dll");
  HMODULE condMgr = Library("CondMgr.dll");
  const std::string log = HotSyncFolder() + "\\" + kCallLogName;
  RemoveDesktop();
  // Looked up on the handles already held, so nothing has to be loaded after the removal. The step
  // through void* turns the untyped FARPROC into the type of the call.
  auto count = reinterpret_cast<PltGetUserCountCall>(reinterpret_cast<void*>(GetProcAddress(instAide, "PltGetUserCount")));
  auto find = reinterpret_cast<NmPathCall>(reinterpret_cast<void*>(GetProcAddress(condMgr, "NmFind")));
  ASSERT_TRUE(count && find);
  EXPECT_EQ(count(), kNoDesktop);
  EXPECT_EQ(find("C:\\n.dll"), kNoDesktop);
  // The calls must not create the log again in a desktop that is gone.
  EXPECT_EQ(GetFileAttributesA(log.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DesktopTest, SystemFolderCopyIsKeptWhileLoaded) {
  MakeDesktop({});
  char system[MAX_PATH];
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string copy = std::string(system) + "\\CondMgr.dll";
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(ProgramFolder() + "\\CondMgr.dll"));
  // The bare name finds the system folder's copy; a second set-up meanwhile
  // (another test, or palmdesk) leaves it alone instead of failing.
  HMODULE bare = LoadLibraryA("CondMgr.dll");
  ASSERT_NE(bare, nullptr);
  EXPECT_NE(GetProcAddress(bare, "CmGetHotSyncExecPath"), nullptr);
  EXPECT_NO_THROW(MakeDesktop({}, Variant::NoNotifiers));
  EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(ProgramFolder() + "\\CondMgr.dll"));
  // Gives back the reference taken above, since a library that stays loaded would keep the system
  // folder's copy locked.
  FreeLibrary(bare);
}

}  // namespace
}  // namespace desktop_testing
