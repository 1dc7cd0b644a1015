// The product an interactive removal asks about, as the uninstall record
// names it: its programs-list key, else the record's file name; a file that
// is no readable record gives no name (the removal itself reports it).
#include "installer/entry/removal_question.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "installer/installer_ui.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

// Leaves the root element open: each case appends its own children and the closing tag, and the
// broken record is made by stopping inside a child element.
constexpr char kHead[] = "<?xml version=\"1.0\"?><Uncorvane>";

TEST(RemovalQuestion, TheProductNameComesFromTheRecord) {
  struct Case {
    const char* what;
    // Where the name should come from the key, this file name differs from it (Other.un0 against
    // Ventara), so a wrong fall back to the file name fails the case.
    const char* fileName;
    std::string text;
    // No name is std::nullopt, not an empty string, and the comparison below keeps the two apart.
    std::optional<std::string> name;
  } cases[] = {
      {"the programs-list key", "Other.un0",
       std::string(kHead) + "<deletion deletionType=\"File\" deletionPath=\"C:\\V\\a.dll\"/>"
           "<deletion deletionType=\"RegistryKey\" deletionPath=\"\\Software\\Microsoft\\Windows\\CurrentVersion\\"
           "Uninstall\\Ventara 2.1\"/></Uncorvane>",
       "Ventara 2.1"},
      {"the key in other letter cases", "Other.un0",
       std::string(kHead) + "<DELETION deletionType=\"registrykey\" deletionPath=\"\\software\\microsoft\\windows\\"
           "currentversion\\uninstall\\Ventara\"/></Uncorvane>",
       "Ventara"},
      {"a key below the product's is not the product's", "Fallback.un3",
       std::string(kHead) + "<deletion deletionType=\"RegistryKey\" deletionPath=\"\\Software\\Microsoft\\Windows\\"
           "CurrentVersion\\Uninstall\\Ventara\\Sub\"/></Uncorvane>",
       "Fallback"},
      {"no key: the file name without .unN", "Ventara Office.un12",
       std::string(kHead) + "<deletion deletionType=\"File\" deletionPath=\"C:\\V\\a.dll\"/></Uncorvane>",
       "Ventara Office"},
      {"an empty record", "Ventara.un0", std::string(kHead) + "</Uncorvane>", "Ventara"},
      {"a document that is no record", "Ventara.un0", "<?xml version=\"1.0\"?><installation/>", std::nullopt},
      {"a broken record", "Ventara.un0", std::string(kHead) + "<deletion", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case: several cases share a file name, and none may read the record of
    // an earlier one.
    testing_support::TempDir dir;
    const std::string record = dir.File(c.fileName);
    testing_support::WriteBytes(record, c.text);
    EXPECT_EQ(RecordProductName(record), c.name);
  }
  testing_support::TempDir dir;
  // Nothing was written under this name: a missing record gives no name, just as an unreadable one
  // does.
  EXPECT_EQ(RecordProductName(dir.File("missing.un0")), std::nullopt);
}

// Answers every question with the next answer given, and keeps the boxes.
class AnsweringUi : public TInstallerUi {
public:
  explicit AnsweringUi(TBoxAnswer answer) : answer_(answer) {}
  TBoxAnswer ShowMessage(const std::string& text, const std::string& caption, TBoxIcon icon,
                         TBoxButtons buttons) override {
    // Caption and text are joined, so one vector comparison checks the wording and the number of
    // boxes together.
    boxes.push_back(caption + ": " + text);
    // Checked inside the callback, so a box of the wrong kind fails the test even when its wording
    // is right.
    EXPECT_EQ(icon, TBoxIcon::Question);
    EXPECT_EQ(buttons, TBoxButtons::YesNo);
    return answer_;
  }
  void ProcessPendingEvents() override {}
  void RestartComputer() override { ADD_FAILURE() << "a restart"; }
  std::vector<std::string> boxes;

private:
  TBoxAnswer answer_;
};

TEST(RemovalQuestion, AsksAboutARecordAndNotAboutAnUnreadableFile) {
  testing_support::TempDir dir;
  const std::string record = dir.File("Ventara.un0");
  // The record lists no deletions, so the name in the question comes from the file name:
  // Ventara.un0 gives Ventara.
  testing_support::WriteBytes(record, std::string(kHead) + "</Uncorvane>");
  const std::string unreadable = dir.File("Broken.un0");
  testing_support::WriteBytes(unreadable, "not xml");
  // Both answers are needed: the unreadable file is confirmed even when the answer would be No,
  // which shows that its result does not come from the box.
  for (TBoxAnswer answer : {TBoxAnswer::Yes, TBoxAnswer::No}) {
    AnsweringUi ui(answer);
    EXPECT_EQ(RemovalConfirmed(record, ui), answer == TBoxAnswer::Yes);
    EXPECT_EQ(ui.boxes,
              (std::vector<std::string>{"Corvane removal: Are you sure you want to remove Ventara and all of its components?"}));
    AnsweringUi unasked(answer);
    EXPECT_TRUE(RemovalConfirmed(unreadable, unasked));
    EXPECT_TRUE(unasked.boxes.empty());
  }
}

}  // namespace
}  // namespace installer
