#include "installer/uninstall_elements.h"

#include <gtest/gtest.h>

namespace {

TEST(UninstallElements, EachChangeIsOneEmptyElementWithItsAttributesInOrder) {
  struct Case {
    std::string element;
    const char* text;
  } const cases[] = {
      {installer::DirectoryDeletionElement("C:\\Program Files\\X"),
       R"(<deletion deletionType="Directory" deletionPath="C:\Program Files\X"/>)"},
      {installer::FileDeletionElement("C:\\X\\a.dll"), R"(<deletion deletionType="File" deletionPath="C:\X\a.dll"/>)"},
      {installer::SharedFileDeletionElement("C:\\W\\s.dll"),
       R"(<deletion deletionType="File" deletionPath="C:\W\s.dll" shared="true"/>)"},
      {installer::RegistryKeyDeletionElement("\\Software\\X"),
       R"(<deletion deletionType="RegistryKey" deletionPath="\Software\X"/>)"},
      {installer::RemoveConduitElement("C:\\P\\c.dll", "TRvk"), R"(<removeConduit conduitPath="C:\P\c.dll" creatorID="TRvk"/>)"},
      {installer::UnRegisterDllElement("C:\\X\\s.dll"), R"(<unRegisterDll dllPath="C:\X\s.dll"/>)"},
      {installer::UnNotifyElement("C:\\P\\n.dll"), R"(<unNotify deletionPath="C:\P\n.dll"/>)"},
      {installer::HotSyncPathElement("C:\\Palm\\"), R"(<hotSyncPath>C:\Palm\</hotSyncPath>)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.element, c.text);
}

TEST(UninstallElements, ReservedCharactersAreEscaped) {
  // The quotation marks must be escaped too, because the value stands between double quotes and
  // would otherwise end early.
  EXPECT_EQ(installer::FileDeletionElement("C:\\R&D <\"new\">\\a.txt"),
            R"(<deletion deletionType="File" deletionPath="C:\R&amp;D &lt;&quot;new&quot;&gt;\a.txt"/>)");
  // Here the value is element text, not an attribute, and its ampersand needs the same care.
  EXPECT_EQ(installer::HotSyncPathElement("C:\\A&B\\"), "<hotSyncPath>C:\\A&amp;B\\</hotSyncPath>");
}

}  // namespace
