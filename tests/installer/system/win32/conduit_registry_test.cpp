#include "installer/system/win32/conduit_registry.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

#include "installer/conduit_registry_error.h"
#include "win32_kit/registry_key.h"

namespace installer {
namespace {

// A Conduit Manager's registrations of our own below HKEY_CURRENT_USER,
// unique to this process, removed at the end.
class ConduitKeys : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = "Software\\Ventara Tests\\Conduits " + std::to_string(GetCurrentProcessId());
    Add("Application0", "conduit", "C:\\Palm\\other.dll");
    Add("Application1", "conduit", "C:\\Palm\\VENTCOND.DLL");
    Add("application2", "COMClient", "Ventara.SyncClient");
    Add("APPLICATION3", "ClassName", "com.ventara.Sync");
    Add("Application4", "conduit", "jsync13.dll");
    Add("Application4", "ClassName", "com.ventara.Other");
    Add("Conduit5", "conduit", "onlyhere.dll");  // not an "application" key
    Add("Applicatio6", "conduit", "short.dll");   // name too short
  }
  void TearDown() override {
    RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Ventara Tests");
  }
  void Add(const std::string& subkey, const char* name, const char* value) {
    const win32_kit::RegistryKey key =
        win32_kit::RegistryKey::Create(HKEY_CURRENT_USER, root_ + "\\" + subkey, KEY_SET_VALUE);
    ASSERT_TRUE(key) << key.Error();
    RegSetValueExA(key.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(strlen(value) + 1));
  }
  std::string root_;
};

TEST_F(ConduitKeys, FindsTheRegistrationByTheFileNameOfItsKindOfValue) {
  struct Case {
    const char* fileName;
    int kind;
    const char* subkey;  // empty: none
  };
  const Case cases[] = {
      {"D:\\Install\\ventcond.dll", kConduitAnyName, "Application1"},
      {"ventcond.dll", kConduitAnyName, "Application1"},
      {"Ventara.SyncClient", kConduitAnyName, "application2"},
      {"com.ventara.sync", kConduitAnyName, "APPLICATION3"},
      {"Ventara.SyncClient", kConduitComClient, "application2"},
      {"com.ventara.Sync", kConduitClassName, "APPLICATION3"},
      {"com.ventara.Other", kConduitClassName, "Application4"},
      {"ventcond.dll", kConduitClassName, ""},  // only the class name counts
      {"ventcond.dll", kConduitComClient, ""},
      {"onlyhere.dll", kConduitAnyName, ""},
      {"short.dll", kConduitAnyName, ""},
      {"absent.dll", kConduitAnyName, ""},
  };
  const std::string normal = "\\" + root_ + "\\";
  for (const Case& c : cases) {
    const std::string expected = *c.subkey ? normal + c.subkey : "";
    EXPECT_EQ(FindConduitRegistryKey(root_, c.fileName, c.kind), expected) << c.fileName << " kind " << c.kind;
  }
  EXPECT_EQ(FindConduitRegistryKey(normal, "ventcond.dll", kConduitAnyName), normal + "Application1");
}

// Two products each registered a library of the same file name from a
// folder of their own: the one at the path asked for is the one meant, and
// only a path that neither holds falls back to the first of the name.
TEST_F(ConduitKeys, TheRegistrationOfTheSamePathComesBeforeOneOfTheSameFileName) {
  Add("Application7", "conduit", "C:\\Program Files\\Other Product\\other.dll");
  const std::string normal = "\\" + root_ + "\\";
  EXPECT_EQ(FindConduitRegistryKey(root_, "c:\\program files\\other product\\OTHER.DLL", kConduitAnyName),
            normal + "Application7");
  EXPECT_EQ(FindConduitRegistryKey(root_, "C:\\Palm\\other.dll", kConduitAnyName), normal + "Application0");
  EXPECT_EQ(FindConduitRegistryKey(root_, "D:\\Elsewhere\\other.dll", kConduitAnyName), normal + "Application0");
}

// Another program registers and removes a conduit again and again while
// the registrations are searched: its key sorts before every other, so
// each change moves ours to another index.
TEST_F(ConduitKeys, FindsTheRegistrationWhileAnotherProgramChangesTheList) {
  const std::string coming = root_ + "\\Application!";
  std::atomic<bool> searching{true};
  std::atomic<int> changes{0};
  std::thread other([&] {
    while (searching) {
      win32_kit::RegistryKey::Create(HKEY_CURRENT_USER, coming, KEY_SET_VALUE);
      RegDeleteKeyA(HKEY_CURRENT_USER, coming.c_str());
      ++changes;
    }
  });
  const std::string expected = "\\" + root_ + "\\Application1";
  int missed = 0;
  for (int search = 0; search < 100; ++search)
    if (FindConduitRegistryKey(root_, "ventcond.dll", kConduitAnyName) != expected) ++missed;
  searching = false;
  other.join();
  EXPECT_EQ(missed, 0) << "of 100 searches, while the list changed " << changes << " times";
}

TEST_F(ConduitKeys, AKeyThatCannotBeOpenedRaises) {
  try {
    FindConduitRegistryKey(root_ + "\\No Such Key", "ventcond.dll", kConduitAnyName);
    FAIL() << "no failure";
  } catch (const EConduitRegistryError& e) {
    EXPECT_STREQ(e.what(), "Problem Finding Registry Key");
  }
}

}  // namespace
}  // namespace installer
