// Every way the settings document fails to load, with the full text the user
// is shown: the loader's own prefix, each reader's prefix and the inner
// message; the parse error and the missing file unwrapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/settings_errors.h"
#include "tests/installer/settings_fixture.h"

namespace {

using installer_test::Document;
using installer_test::SettingsFolder;

// One document that must fail to load, together with the files that exist beside it and the exact
// message expected.
struct FailureCase {
  const char* what;
  std::string document;
  // Names of the files that Write creates in the settings folder. A file the document mentions but
  // this list leaves out is missing during the load.
  std::vector<std::string> files;
  std::string message;
};

// Prefixes are joined from the outside in. A conduit without a priority gives this one, then
// kFilePrefix, then the conduit reader's own, and last the reason: \"\" is not a valid integer
// value.
const std::string kPrefix = "Error in Installation Settings: ";
// Added for failures while an installationFile element is read, such as a bad group number or icon
// index. A file that cannot be found is reported without it.
const std::string kFilePrefix = "Error loading installation file from XML Node: ";

std::string Named(const std::string& productName) {
  return "<installation><productName>" + productName + "</productName>"
         "<installationFile><fileName>ventcond.dll</fileName></installationFile></installation>";
}

std::string NameFault(const std::string& productName, const std::string& reason) {
  return kPrefix + "Product Name \"" + productName +
         "\" cannot name the uninstall record and the Windows programs entry: " + reason + ".";
}

std::string Destined(const std::string& destination) {
  return "<installation><productName>Ventara</productName><installationFile><fileName>ventcond.dll</fileName>" +
         destination + "</installationFile></installation>";
}

std::vector<FailureCase> Cases() {
  const std::string conduit = "<conduit><fileName>ventcond.dll</fileName><creatorID>TRvk</creatorID>"
                              "<priority>2</priority></conduit>";
  return {
      {"missing product name", "<installation><installationFile><fileName>ventcond.dll</fileName>"
                               "</installationFile></installation>",
       {"ventcond.dll"}, kPrefix + "Product Name must be defined."},
      {"empty product name", "<installation><productName/><installationFile><fileName>ventcond.dll</fileName>"
                             "</installationFile></installation>",
       {"ventcond.dll"}, kPrefix + "Product Name must be defined."},
      {"pre-install message without a file name", Document("<preInstallationMessage><caption>c</caption>"
                                                           "</preInstallationMessage>"),
       {"ventcond.dll"}, kPrefix + "Unable to locate pre-Install Message file.  Installation archive not complete"},
      {"pre-install message file not there", Document("<preInstallationMessage><fileName>licence.rtf</fileName>"
                                                      "</preInstallationMessage>"),
       {"ventcond.dll"}, kPrefix + "Unable to locate pre-Install Message file.  Installation archive not complete"},
      {"post-install message file not there", Document("<postInstallationMessage><fileName>done.rtf</fileName>"
                                                       "</postInstallationMessage>"),
       {"ventcond.dll"}, kPrefix + "Unable to locate post-Install Message file.  Installation archive not complete"},
      {"silent pre-install page without the message", Document("<silentModeOverrides><showPreInstallationMessage>"
                                                               "true</showPreInstallationMessage></silentModeOverrides>"),
       {"ventcond.dll"}, kPrefix + "Pre Install Message file not found.\nInstallation Archive not complete"},
      {"silent post-install page without the message", Document("<silentModeOverrides><showPostInstallationMessage>"
                                                                "1</showPostInstallationMessage></silentModeOverrides>"),
       {"ventcond.dll"}, kPrefix + "Post Install Message file not found.\nInstallation Archive not complete"},
      {"empty boolean", Document("<silentMode></silentMode>"), {"ventcond.dll"},
       kPrefix + "\"\" is not a valid boolean value"},
      {"boolean yes", Document("<silentMode>yes</silentMode>"), {"ventcond.dll"},
       kPrefix + "\"yes\" is not a valid boolean value"},
      {"boolean found only two levels down", Document("<extras><more><genDebugLog>true</genDebugLog></more></extras>"),
       {"ventcond.dll"}, kPrefix + "\"\" is not a valid boolean value"},
      {"non-numeric group number", Document("<fileGroup><id>one</id><description>Main</description></fileGroup>"),
       {"ventcond.dll"}, kPrefix + "Error loading File Groups from XML Node: \"one\" is not a valid integer value"},
      {"group without description", Document("<fileGroup><id>1</id></fileGroup>"), {"ventcond.dll"},
       kPrefix + "Error loading File Groups from XML Node: the group has no description"},
      {"installation file not there", Document("<installationFile><fileName>readme.txt</fileName></installationFile>"),
       {"ventcond.dll"}, kPrefix + "Unable to locate installation file \"readme.txt\""},
      {"no installation file", "<installation><productName>Ventara</productName></installation>", {},
       kPrefix + "Unable to locate installation file \"\""},
      {"conduit to the user's Palm folder", "<installation><productName>Ventara</productName><installationFile>"
                                            "<fileName>ventcond.dll</fileName><destination>$PALMUSERDIR</destination>" +
                                                conduit + "</installationFile></installation>",
       {"ventcond.dll"}, kPrefix + kFilePrefix + "Conduit Files cannot be installed to $PALMUSERDIR"},
      {"conduit without priority", "<installation><productName>Ventara</productName><installationFile>"
                                   "<fileName>ventcond.dll</fileName><conduit><fileName>ventcond.dll</fileName>"
                                   "<creatorID>TRvk</creatorID></conduit></installationFile></installation>",
       {"ventcond.dll"},
       kPrefix + kFilePrefix + "Error loading Conduit settings from XML Node: \"\" is not a valid integer value"},
      {"non-numeric file group of a file", "<installation><productName>Ventara</productName><installationFile>"
                                           "<fileName>ventcond.dll</fileName><fileGroup>x1</fileGroup>"
                                           "</installationFile></installation>",
       {"ventcond.dll"}, kPrefix + kFilePrefix + "\"x1\" is not a valid integer value"},
      {"non-numeric shortcut icon", "<installation><productName>Ventara</productName><installationFile>"
                                    "<fileName>ventcond.dll</fileName><shortCut><iconIndex>first</iconIndex>"
                                    "</shortCut></installationFile></installation>",
       {"ventcond.dll"}, kPrefix + kFilePrefix + "\"first\" is not a valid integer value"},
      {"registry value of type string", Document("<registryChanges><port><hivePath>Software\\Ventara</hivePath>"
                                                 "<Name>Port</Name><valueType>string</valueType>"
                                                 "<stringValue>18000</stringValue></port></registryChanges>"),
       {"ventcond.dll"},
       kPrefix + "Error loading registry settings from XML Node: \"\" is not a valid integer value"},
      {"non-numeric registry integer", Document("<registryChanges><port><Name>Port</Name>"
                                                "<integerValue>18 000</integerValue></port></registryChanges>"),
       {"ventcond.dll"},
       kPrefix + "Error loading registry settings from XML Node: \"18 000\" is not a valid integer value"},
      // A product name that cannot name the record file or the Uninstall
      // key is refused before anything is installed.
      {"product name with markup characters", Named("Bad&lt;Name&gt;"), {"ventcond.dll"},
       NameFault("Bad<Name>", "it holds the character <, which a file name cannot hold")},
      {"product name of 302 characters", Named(std::string(302, 'V')), {"ventcond.dll"},
       NameFault(std::string(302, 'V'), "it is 302 characters long, at most 200 are allowed")},
      {"product name reaching the folder above", Named("..\\Ventara"), {"ventcond.dll"},
       NameFault("..\\Ventara", "it holds the character \\, which a file name cannot hold")},
      {"product name with a trailing blank", Named("Ventara "), {"ventcond.dll"},
       NameFault("Ventara ", "it ends with a blank or a full stop, which a file name cannot end with")},
      {"product name with a trailing full stop", Named("Ventara."), {"ventcond.dll"},
       NameFault("Ventara.", "it ends with a blank or a full stop, which a file name cannot end with")},
      // Destinations that are not a full folder, where loading knows every
      // folder they name.
      {"empty destination", Destined("<destination></destination>"), {"ventcond.dll"},
       kPrefix + "The destination of installation file \"ventcond.dll\" is empty"},
      {"empty destination element", Destined("<destination/>"), {"ventcond.dll"},
       kPrefix + "The destination of installation file \"ventcond.dll\" is empty"},
      {"relative destination", Destined("<destination>Ventara\\bin</destination>"), {"ventcond.dll"},
       kPrefix + "The destination of installation file \"ventcond.dll\", \"Ventara\\bin\", is not a full path"},
      {"destination at the current drive's root", Destined("<destination>\\Ventara</destination>"), {"ventcond.dll"},
       kPrefix + "The destination of installation file \"ventcond.dll\", \"\\Ventara\", is not a full path"},
      {"misspelt macro", Destined("<destination>$PROGFILEDIR\\Ventara</destination>"), {"ventcond.dll"},
       kPrefix + "The destination of installation file \"ventcond.dll\", \"$PROGFILEDIR\\Ventara\", is not a full path"},
      {"macro of the installation folder only", Destined("<destination>$PROGFILESDIR\\Ventara</destination>"),
       {"ventcond.dll"},
       kPrefix + "The destination of installation file \"ventcond.dll\", \"$PROGFILESDIR\\Ventara\", is not a full path"},
  };
}

TEST(LoadSettingsFailures, EachGivesItsFullWrappedMessage) {
  for (const FailureCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    // Folder and installer are new for each case, so nothing that an interrupted load leaves
    // behind reaches the next one.
    SettingsFolder folder;
    const std::string path = folder.Write(c.document, c.files);
    TPalmInstaller installer;
    folder.Prepare(installer);
    try {
      installer.LoadSettings(path);
      // Does not return from the test, so one document that loads by mistake does not hide the
      // results of the cases after it.
      ADD_FAILURE() << "loaded";
    } catch (const ESettingsError& e) {
      // The whole text is compared, so a lost, repeated or reordered prefix fails as surely as a
      // wrong reason.
      EXPECT_EQ(e.what(), c.message);
    }
  }
}

TEST(LoadSettingsFailures, AParseErrorGivesTheParsersOwnMessageUnwrapped) {
  SettingsFolder folder;
  const std::string path = folder.Write("<installation><productName>Ventara</installation>");
  TPalmInstaller installer;
  folder.Prepare(installer);
  try {
    installer.LoadSettings(path);
    FAIL() << "loaded";
  } catch (const ESettingsError& e) {
    const std::string message = e.what();
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.find("Error in Installation Settings"), std::string::npos) << message;
    // After the parser's own words, where it found the fault: the body is
    // the document's second line, cut short at its end tag.
    EXPECT_NE(message.find(" (line 2, column "), std::string::npos) << message;
    EXPECT_NE(message.find(" (line 2, column "), 0u) << message;
  }
}

// The nesting is balanced and therefore well-formed, so depth is the only ground for refusing it.
// Without a depth limit the document would load, as unknown elements are otherwise tolerated.
TEST(LoadSettingsFailures, ADocumentNestedTooDeeplyIsMalformed) {
  std::string nested;
  // The 300 levels come on top of the elements that Document puts around them. A limit raised
  // beyond that depth would need a larger number here.
  for (int i = 0; i < 300; ++i) nested += "<n>";
  for (int i = 0; i < 300; ++i) nested += "</n>";
  SettingsFolder folder;
  // ventcond.dll is present, so a missing installation file cannot be what ends the load.
  const std::string path = folder.Write(Document(nested), {"ventcond.dll"});
  TPalmInstaller installer;
  folder.Prepare(installer);
  try {
    installer.LoadSettings(path);
    FAIL() << "loaded";
  } catch (const ESettingsError& e) {
    // No prefix means that the refusal came from parsing and not from a reader working on a parsed
    // document.
    EXPECT_EQ(std::string(e.what()).find("Error in Installation Settings"), std::string::npos) << e.what();
  }
}

// The failure has to arrive as EXMLEngineError. An exception that does not match the handler
// leaves the test body and fails the test.
TEST(LoadSettingsFailures, AFileThatIsNotThereIsAnEngineFailure) {
  SettingsFolder folder;
  TPalmInstaller installer;
  folder.Prepare(installer);
  try {
    // The folder exists, but nothing was written into it, so only the file itself is missing.
    installer.LoadSettings(folder.File("settings.xml"));
    FAIL() << "loaded";
  } catch (const EXMLEngineError& e) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(e.what(), "unable to load xml file");
  }
}

}  // namespace
