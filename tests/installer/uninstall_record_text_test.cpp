// The uninstall record as its writer builds it and as the XML layer saves
// and reads it back: UTF-16 bytes under their declaration, the root with
// the schema-instance namespace, every value intact however it is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/corvane_types.h"
#include "installer/settings_errors.h"
#include "installer/uninstall_elements.h"
#include "installer/xml_document.h"
#include "platform/codepage.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace installer {
namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// UTF-16LE bytes of an ASCII text.
std::string Utf16Bytes(const std::string& ascii) {
  // Each character becomes its own byte followed by a zero high byte, so "<?" gives 3C 00 3F 00.
  // This holds for ASCII only; other characters need a real conversion.
  std::string bytes;
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

std::string Attr(const XmlElement& element, const char* name) {
  const std::string* value = element.Attribute(name);
  return value ? *value : "<missing>";
}

TEST(UninstallRecordText, IsSavedAsUtf16UnderItsDeclarationAndReadsBack) {
  TempDir temp;
  TPalmInstaller in;
  const std::string folder = platform::Utf8ToAnsi("C:\\Программы\\Вентара");
  in.uninstallRecord.AddDirectoryDeletion(folder);
  in.uninstallRecord.AddFileDeletion(folder + "\\ventcond.dll");
  in.uninstallRecord.AddConduitRemoval(folder + "\\ventcond.dll", "TRvk");
  in.uninstallRecord.AddDllUnregistration(folder + "\\server.dll");
  in.uninstallRecord.AddUnNotify(folder + "\\notify.dll");
  in.uninstallRecord.AddCurrentUserRegistryKeyDeletion("\\Software\\Palm\\Application3", "TRvk");
  in.uninstallRecord.AddRegistryKeyDeletion("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ventara");
  in.uninstallRecord.AddHotSyncPath("C:\\Palm");
  const std::string path = temp.File("Ventara.un0");
  SaveXmlDocumentUtf16(in.uninstallRecord.Document(), path);

  const std::string bytes = ReadBytes(path);
  const std::string head = "\xFF\xFE" + Utf16Bytes("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  EXPECT_NE(bytes.find(std::string("\x1F\x04\x40\x04", 4)), std::string::npos) << "\"Пр\" as UTF-16 code units";
  EXPECT_EQ(bytes.find(platform::Utf8ToAnsi("Программы")), std::string::npos) << "no 8-bit text under the label";

  const XmlElement root = LoadXmlDocument(path);
  EXPECT_EQ(root.name, "Uncorvane");
  EXPECT_EQ(Attr(root, "xmlns:xsi"), "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_EQ(Attr(root, "xsi:noNamespaceSchemaLocation"), in.uninstallSchemaLocation);
  EXPECT_FALSE(in.uninstallSchemaLocation.empty());

  struct Expected {
    const char* name;
    std::vector<std::pair<const char*, std::string>> attributes;
  };
  const std::vector<Expected> expected = {
      {"deletion", {{"deletionType", "Directory"}, {"deletionPath", folder}}},
      {"deletion", {{"deletionType", "File"}, {"deletionPath", folder + "\\ventcond.dll"}}},
      {"removeConduit", {{"conduitPath", folder + "\\ventcond.dll"}, {"creatorID", "TRvk"}}},
      {"unRegisterDll", {{"dllPath", folder + "\\server.dll"}}},
      {"unNotify", {{"deletionPath", folder + "\\notify.dll"}}},
      {"deletion",
       {{"deletionType", "RegistryKey"},
        {"deletionPath", "HKEY_CURRENT_USER\\Software\\Palm\\Application3"},
        {"creatorID", "TRvk"}}},
      {"deletion",
       {{"deletionType", "RegistryKey"},
        {"deletionPath", "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Ventara"}}},
      {"hotSyncPath", {}},
  };
  ASSERT_EQ(root.children.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const XmlElement& child = root.children[i];
    EXPECT_EQ(child.name, expected[i].name) << i;
    ASSERT_EQ(child.attributes.size(), expected[i].attributes.size()) << i;
    for (std::size_t a = 0; a < child.attributes.size(); ++a) {
      EXPECT_EQ(child.attributes[a].name, expected[i].attributes[a].first) << i << " in the order written";
      EXPECT_EQ(child.attributes[a].value, expected[i].attributes[a].second) << i;
    }
  }
  EXPECT_EQ(root.children.back().text, "C:\\Palm");
}

TEST(UninstallRecordText, WhateverVersionTheTextDeclaresTheFileDeclaresOneAndReadsBack) {
  TempDir temp;
  for (const char* version : {"1.0", "1.1", "1.0111111111111111111"}) {
    SCOPED_TRACE(version);
    const std::string path = temp.File("Ventara.un0");
    SaveXmlDocumentUtf16(std::string("<?xml version=\"") + version +
                             "\" encoding=\"UTF-16\"?><Uncorvane><hotSyncPath>C:\\Palm\\</hotSyncPath></Uncorvane>",
                         path);
    const std::string head = "\xFF\xFE" + Utf16Bytes("<?xml version=\"1.0\" encoding=\"UTF-16\"?>");
    EXPECT_EQ(ReadBytes(path).substr(0, head.size()), head);
    const XmlElement root = LoadXmlDocument(path);
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].text, "C:\\Palm\\");
  }
}

TEST(UninstallRecordText, ReservedCharactersInValuesRoundTrip) {
  const char* values[] = {"C:\\A&B", "C:\\<dir>", "C:\\say \"hi\"", "C:\\it's", "a&amp;b", "]]>", "C:\\&#65;",
                          "tab\tline\nreturn\rend"};
  for (const char* value : values) {
    TempDir temp;
    const std::string path = temp.File("reserved.un0");
    const std::string record = UninstallRecordStart("urn:x") + FileDeletionElement(value) +
                               RemoveConduitElement(value, "a&<\"") + HotSyncPathElement(value) +
                               UninstallRecordEnd();
    SaveXmlDocumentUtf16(record, path);
    const XmlElement root = LoadXmlDocument(path);
    ASSERT_EQ(root.children.size(), 3u) << value;
    EXPECT_EQ(Attr(root.children[0], "deletionPath"), value);
    EXPECT_EQ(Attr(root.children[1], "conduitPath"), value);
    EXPECT_EQ(Attr(root.children[1], "creatorID"), "a&<\"");
    EXPECT_EQ(root.children[2].text, value);
  }
}

// What a reinstall takes over from an earlier record is written again
// from the elements read: the second record reads back as the first did,
// and the shared mark is known in the forms a record may hold it.
TEST(UninstallRecordText, ElementsReadFromARecordAreWrittenAgainAsTheyWere) {
  TempDir temp;
  const std::string first = temp.File("first.un0"), second = temp.File("second.un0");
  SaveXmlDocumentUtf16(UninstallRecordStart("urn:x") + DirectoryDeletionElement("C:\\R&D \"x\"") +
                           SharedFileDeletionElement("C:\\W\\s<1>.dll") + FileDeletionElement("C:\\a.txt") +
                           CurrentUserRegistryKeyDeletionElement("\\Software\\K", "TRvk") +
                           "<deletion deletionType=\"FILE\" deletionPath=\"C:\\b.dll\" shared=\"1\"/>" +
                           "<deletion deletionType=\"File\" deletionPath=\"C:\\c.dll\" shared=\"false\"/>" +
                           HotSyncPathElement("C:\\Palm & Co\\") + UninstallRecordEnd(),
                       first);
  const XmlElement read = LoadXmlDocument(first);
  std::string again = UninstallRecordStart("urn:x");
  for (const XmlElement& element : read.children) again += RecordElementText(element);
  SaveXmlDocumentUtf16(again + UninstallRecordEnd(), second);
  const XmlElement reread = LoadXmlDocument(second);

  ASSERT_EQ(reread.children.size(), read.children.size());
  const bool shared[] = {false, true, false, false, true, false, false};
  for (std::size_t i = 0; i < read.children.size(); ++i) {
    SCOPED_TRACE(i);
    const XmlElement &a = read.children[i], &b = reread.children[i];
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.text, a.text);
    ASSERT_EQ(b.attributes.size(), a.attributes.size());
    for (std::size_t n = 0; n < a.attributes.size(); ++n) {
      EXPECT_EQ(b.attributes[n].name, a.attributes[n].name);
      EXPECT_EQ(b.attributes[n].value, a.attributes[n].value);
    }
    EXPECT_EQ(IsSharedFileDeletion(b), shared[i]);
  }
}

TEST(UninstallRecordText, TheWritersSchemaAddressIsItsSetting) {
  TPalmInstaller in;
  EXPECT_EQ(in.uninstallRecord.Text(), "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Uncorvane "
                                "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                "xsi:noNamespaceSchemaLocation=\"" + in.uninstallSchemaLocation + "\">");
  EXPECT_EQ(UninstallRecordStart("a&b"),
            "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Uncorvane xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:noNamespaceSchemaLocation=\"a&amp;b\">");
}

TEST(UninstallRecordText, ATextThatIsNoDocumentWritesNothing) {
  // In order: no text at all, a root left open, tags that cross, an attribute given twice, an
  // undeclared entity and two roots.
  const char* texts[] = {"", "<Uncorvane>", "<a><b></a>", "<a x=\"1\" x=\"2\"/>", "<a>&undefined;</a>", "<a/><b/>"};
  for (const char* text : texts) {
    // A new folder for each text, so a file from an earlier round cannot influence the check that
    // nothing was written.
    TempDir temp;
    const std::string path = temp.File("broken.un0");
    EXPECT_THROW(SaveXmlDocumentUtf16(text, path), ESettingsError) << text;
    // The text has to be checked before the file is created; otherwise a refused record would
    // leave an empty or partial file behind.
    EXPECT_FALSE(platform::FileExists(path)) << text;
  }
}

// Namespace names the engines would not read back alike: refused before
// saving and when read, so a saved record always loads again with the same
// values. The first is the text the record's fuzzer found ("\xFF" is a
// letter in the ANSI code page, so the name itself is sound).
// Wine's MSXML cannot hand out a default namespace declaration as an
// attribute at all (the Windows one can), so those cases are read natively
// only; under Wine such a document is refused by the engine.
const char* const kUnsafeNamespaceRecords[] = {
    "<Uncorvane xmlns:xsi\xff=\"h\xe1&lt;\"/>",
#ifndef _WIN32
    "<Uncorvane xmlns=\"urn:a&lt;b\"/>",
#endif
    "<Uncorvane xmlns:xsi=\"urn:a&#60;b\"/>",
    "<Uncorvane xmlns:xsi=\"urn:a&amp;b\"/>",
    "<Uncorvane xmlns:xsi=\"urn:a&#38;b\"/>",
    "<Uncorvane xmlns:xsi=\"urn:a&#10;b\"/>",
    "<Uncorvane xmlns:xsi=\"urn:a&#13;b\"/>",
    "<Uncorvane xmlns:xsi=\"urn:a&#9;b\"/>",
    "<Uncorvane><deletion xmlns:d=\"urn:&lt;\" deletionType=\"File\" deletionPath=\"C:\\x\"/></Uncorvane>",
};

TEST(UninstallRecordText, ANamespaceNameThatWouldNotReadBackIsRefusedAndWritesNothing) {
  for (const char* text : kUnsafeNamespaceRecords) {
    TempDir temp;
    const std::string path = temp.File("namespace.un0");
    // The message matters here as well as the type: it must mention xmlns, so that a refusal for
    // some other reason does not pass as this one.
    try {
      SaveXmlDocumentUtf16(text, path);
      ADD_FAILURE() << "saved " << text;
    } catch (const ESettingsError& e) {
      EXPECT_NE(std::string(e.what()).find("xmlns"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(platform::FileExists(path)) << text;
  }
}

TEST(UninstallRecordText, ARecordFileDeclaringSuchANamespaceIsNoRecord) {
  for (const char* text : kUnsafeNamespaceRecords) {
    TempDir temp;
    const std::string path = temp.File("namespace.un0");
    // The bytes are written directly because saving would refuse them. The declaration names
    // windows-1251, in which \xff and \xe1 are letters, so the namespace value is left as the
    // reason for refusal.
    WriteBytes(path, "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + std::string(text));
    EXPECT_THROW(LoadXmlDocument(path), ESettingsError) << text;
  }
}

TEST(UninstallRecordText, SoundNamespaceNamesRoundTrip) {
  // The counterpart to the refused names: a value may hold ">", an apostrophe or both kinds of
  // quotation mark and must still read back unchanged.
  const std::pair<const char*, const char*> declarations[] = {
      {"xmlns:xsi\xff", "h\xe1"},  // the fuzzer's name, with a value that is fine
      {"xmlns:xsi", "urn:a>b"},
      {"xmlns:xsi", "urn:it's"},
      {"xmlns:xsi", "urn:say \"hi\" it's"},
#ifndef _WIN32
      {"xmlns", "urn:x"},
#endif
  };
  for (const auto& [name, value] : declarations) {
    TempDir temp;
    const std::string path = temp.File("namespace.un0");
    std::string escaped;
    // Only the double quote needs escaping, because it would end the attribute; none of the values
    // contains "&" or "<", and ">" and the apostrophe may stand as they are.
    for (const char* c = value; *c; ++c) escaped += *c == '"' ? std::string("&quot;") : std::string(1, *c);
    SaveXmlDocumentUtf16("<Uncorvane " + std::string(name) + "=\"" + escaped + "\"/>", path);
    const XmlElement root = LoadXmlDocument(path);
    EXPECT_EQ(Attr(root, name), value) << name;
  }
}

TEST(UninstallRecordText, AFileThatCannotBeWrittenIsAnEngineFailureNamingIt) {
  TempDir temp;
  // The folder in this path is never created, so the sound document passes its checks and the
  // failure comes from writing the file.
  const std::string path = temp.File("no such folder") + platform::kPathSeparator + "r.un0";
  try {
    SaveXmlDocumentUtf16("<Uncorvane/>", path);
    ADD_FAILURE() << "saved into a missing folder";
  } catch (const EXMLEngineError& e) {
    // The message has to contain the full path, so that whoever reads it knows which record could
    // not be saved.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace installer
