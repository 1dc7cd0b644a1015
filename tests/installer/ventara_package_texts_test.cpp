// The Ventara package's own texts say what the person meets: the licence
// names the wizard's two licence buttons as they read, and the text after
// the installation does not name a Start-menu folder the person may have
// changed on the shortcut page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tests/support/file_bytes.h"
#include "tests/support/plain_text.h"

namespace {

const std::string kSource = VENTARA_SOURCE_DIR;

// The captions of the licence strip's radio buttons, from the wizard's
// resource script.
std::vector<std::string> LicenceButtonCaptions() {
  const std::string script = testing_support::ReadBytes(kSource + "/installer/wizard/win32/message_page.rc");
  std::vector<std::string> captions;
  const std::string button = "AUTORADIOBUTTON \"";
  for (std::size_t at = script.find(button); at != std::string::npos; at = script.find(button, at + 1)) {
    const std::size_t begin = at + button.size();
    captions.push_back(script.substr(begin, script.find('"', begin) - begin));
  }
  return captions;
}

// Every «...» that follows one of the words asking the reader to choose.
std::vector<std::string> NamedChoices(const std::string& text) {
  std::vector<std::string> choices;
  const std::string open = platform::Utf8ToAnsi("«"), close = platform::Utf8ToAnsi("»");
  for (const char* verb : {"выберите ", "Выбирая "}) {
    const std::string asked = platform::Utf8ToAnsi(verb) + open;
    for (std::size_t at = text.find(asked); at != std::string::npos; at = text.find(asked, at + 1)) {
      const std::size_t begin = at + asked.size();
      choices.push_back(text.substr(begin, text.find(close, begin) - begin));
    }
  }
  return choices;
}

TEST(VentaraPackageTexts, TheLicenceNamesTheButtonsAsTheyRead) {
  const std::vector<std::string> captions = LicenceButtonCaptions();
  ASSERT_EQ(captions.size(), 2u);
  const std::vector<std::string> choices =
      NamedChoices(testing_support::ReadBytes(kSource + "/packaging/ventara/licence.txt"));
  ASSERT_EQ(choices.size(), 2u) << "decline and accept are each asked for";
  EXPECT_EQ(choices[0], captions[1]);  // the decline button
  EXPECT_EQ(choices[1], captions[0]);  // the accept button
}

TEST(VentaraPackageTexts, TheTextAfterInstallationNamesNoStartMenuFolder) {
  const std::string settings = testing_support::ReadBytes(kSource + "/packaging/ventara/settings.xml");
  const std::string tag = "<defaultShortCutPath>";
  const std::size_t begin = settings.find(tag);
  ASSERT_NE(begin, std::string::npos);
  const std::string folder = settings.substr(begin + tag.size(), settings.find('<', begin + 1) - begin - tag.size());
  const std::string quoted = platform::Utf8ToAnsi("«") + folder + platform::Utf8ToAnsi("»");
  const std::string programs = platform::Utf8ToAnsi("«Программы»");
  const std::string startMenu = platform::Utf8ToAnsi("«Пуск»");
  int startMenuLines = 0;
  for (const std::string& line :
       testing_support::SplitLines(testing_support::ReadBytes(kSource + "/packaging/ventara/installed.txt"))) {
    EXPECT_EQ(line.find(programs), std::string::npos) << line;
    if (line.find(startMenu) == std::string::npos) continue;
    ++startMenuLines;
    EXPECT_EQ(line.find(quoted), std::string::npos) << "the folder may have been changed: " << line;
  }
  EXPECT_GT(startMenuLines, 0) << "the text still tells where the server is started";
}

}  // namespace
