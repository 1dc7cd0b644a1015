/*
 * Exercises RegistryKey against the live per-user registry: opening, creating, moving and closing.
 * The tests share one path, which the fixture builds and deletes again after each of them.
 * Ownership and the stored error are checked through Get, Error and the conversion to bool.
 */
#include "win32_kit/registry_key.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace win32_kit {
namespace {

// A key of this test's own below HKEY_CURRENT_USER, taken away after it.
class RegistryKeyTest : public testing::Test {
protected:
  // The result is dropped, since a test may leave no key here, as the first and the last do.
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str()); }

  // The process id keeps runs at the same time apart.
  const std::string path = "Software\\Ventara tests\\registry key " + std::to_string(GetCurrentProcessId());
};

TEST_F(RegistryKeyTest, AMissingKeyIsAnEmptyOwnerWithTheRegistrysReason) {
  const RegistryKey key = RegistryKey::Open(HKEY_CURRENT_USER, path, KEY_READ);
  EXPECT_FALSE(key);
  EXPECT_EQ(key.Get(), nullptr);
  EXPECT_EQ(key.Error(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, CreateMakesTheKeyOnceAndOpenFindsIt) {
  bool created = false;
  {
    const RegistryKey made = RegistryKey::Create(HKEY_CURRENT_USER, path + "\\below", KEY_WRITE, &created);
    ASSERT_TRUE(made);
    EXPECT_EQ(made.Error(), ERROR_SUCCESS);
    EXPECT_TRUE(created);
  }
  EXPECT_TRUE(RegistryKey::Create(HKEY_CURRENT_USER, path + "\\below", KEY_WRITE, &created));
  EXPECT_FALSE(created) << "the key was there already";
  // Only the longer path was given to Create, so this shows that it makes missing parents too.
  const RegistryKey parent = RegistryKey::Open(HKEY_CURRENT_USER, path, KEY_READ);
  ASSERT_TRUE(parent);
  // A key below an open one, named relative to it.
  EXPECT_TRUE(RegistryKey::Open(parent.Get(), "below", KEY_READ));
}

TEST_F(RegistryKeyTest, AMovedKeyHasOneOwnerAndACloseLetsTheKeyBeDeleted) {
  RegistryKey first = RegistryKey::Create(HKEY_CURRENT_USER, path, KEY_READ | KEY_WRITE);
  ASSERT_TRUE(first);
  const HKEY handle = first.Get();
  RegistryKey second = std::move(first);
  EXPECT_FALSE(first);
  EXPECT_EQ(second.Get(), handle);
  first = std::move(second);
  EXPECT_EQ(first.Get(), handle);
  // Windows keeps a deleted key until its last handle is closed.
  first.Close();
  EXPECT_FALSE(first);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str()), ERROR_SUCCESS);
  EXPECT_FALSE(RegistryKey::Open(HKEY_CURRENT_USER, path, KEY_READ));
}

}  // namespace
}  // namespace win32_kit
