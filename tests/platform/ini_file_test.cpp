// Reading and writing settings files in Windows INI form.
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/exception.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

using platform::IniFile;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// Every case overwrites the same path and opens a new IniFile on it, so no case sees an earlier
// one's settings. The results are compared as optionals: "PATH=" must give an empty string, while
// a key that is not found must give nullopt, and one does not pass for the other.
TEST(IniFile, FindsValuesAsTheSystemProfileRoutinesDo) {
  struct Case {
    const char* name;
    const char* file;
    const char* section;
    const char* key;
    std::optional<std::string> value;
  };
  // Blanks outside the quotes go, and then one matching pair of quotes, so " C:\A B " in double
  // quotes keeps its inner blanks. A lone opening quote is part of the value. Only the first
  // equals sign divides a line: "PATH=a=b" gives "a=b".
  const Case cases[] = {
      {"plain", "[CONFIG]\r\nPATH=C:\\Agents\r\n", "CONFIG", "PATH", "C:\\Agents"},
      {"LF line ends", "[CONFIG]\nPORT=18001\n", "CONFIG", "PORT", "18001"},
      {"no line end at the end", "[CONFIG]\nPORT=18001", "CONFIG", "PORT", "18001"},
      {"names in any case", "[config]\nPath=x\n", "CONFIG", "PATH", "x"},
      {"blanks around names and values", "  [ CONFIG ]  \n  PORT \t=  18001  \n", "CONFIG", "PORT", "18001"},
      {"value in double quotes", "[CONFIG]\nPATH=\" C:\\A B \"\n", "CONFIG", "PATH", " C:\\A B "},
      {"value in single quotes", "[CONFIG]\nPATH='x'\n", "CONFIG", "PATH", "x"},
      {"unmatched quote stays", "[CONFIG]\nPATH=\"x\n", "CONFIG", "PATH", "\"x"},
      {"equals sign inside the value", "[CONFIG]\nPATH=a=b\n", "CONFIG", "PATH", "a=b"},
      {"empty value", "[CONFIG]\nPATH=\n", "CONFIG", "PATH", ""},
      {"ANSI bytes kept", "[CONFIG]\nPATH=C:\\\xC0\xE3\xE5\xED\xF2\xFB\n", "CONFIG", "PATH", "C:\\\xC0\xE3\xE5\xED\xF2\xFB"},
      {"key of another section", "[LOCATION]\nPATH=x\n[CONFIG]\nPORT=1\n", "CONFIG", "PATH", std::nullopt},
      {"key before any section", "PATH=x\n[CONFIG]\n", "CONFIG", "PATH", std::nullopt},
      {"first of two keys", "[CONFIG]\nPORT=1\nPORT=2\n", "CONFIG", "PORT", "1"},
      {"first of two sections", "[CONFIG]\nPORT=1\n[CONFIG]\nPORT=2\n", "CONFIG", "PORT", "1"},
      {"commented out", "[CONFIG]\n;PORT=5\n", "CONFIG", "PORT", std::nullopt},
      {"line without equals sign", "[CONFIG]\nPORT\n", "CONFIG", "PORT", std::nullopt},
      {"missing section", "[LOCATION]\nTOP=1\n", "CONFIG", "TOP", std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("Kadrel.ini");
    WriteBytes(path, c.file);
    EXPECT_EQ(IniFile(path).Value(c.section, c.key), c.value);
  }
}

// A path with no file behind it is no error when the object is made: string lookups give nullopt
// and typed reads hand back the caller's fallback, here 18000.
TEST(IniFile, MissingFileReadsAsEmpty) {
  TempDir dir;
  IniFile ini(dir.File("none.ini"));
  EXPECT_EQ(ini.Value("CONFIG", "PORT"), std::nullopt);
  EXPECT_EQ(ini.ReadInteger("CONFIG", "PORT", 18000), 18000);
}

// Text counts as a number only when the whole of it, less the blanks around it, is a decimal
// integer that fits an int. So "12a" gives 77 and not 12, and 99999999999, too large for 32 bits,
// gives 77 as well. A logical is false for 0 and true for other integers, -1 included.
TEST(IniFile, IntegersAndLogicals) {
  struct Case {
    const char* text;
    int integer;  // read with the fallback 77
    // With true as the fallback, the "0" row is the one where the stored text alone can account
    // for the answer.
    bool logical;  // read with the fallback true
  };
  const Case cases[] = {
      {"18001", 18001, true}, {"0", 0, false},       {"+5", 5, true},          {"-1", -1, true},
      {" 7 ", 7, true},       {"2", 2, true},        {"12a", 77, true},        {"", 77, true},
      {"0x10", 77, true},     {"1.5", 77, true},     {"99999999999", 77, true}, {"yes", 77, true},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string path = dir.File("Kadrel.ini");
    WriteBytes(path, std::string("[CONFIG]\nVALUE=") + c.text + "\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("CONFIG", "VALUE", 77), c.integer);
    EXPECT_EQ(ini.ReadBool("CONFIG", "VALUE", true), c.logical);
  }
}

// The writes gather in the object and reach the disk with Save. The comment, the blank line and
// the untouched keys keep their places, but each line end becomes CR LF even though the input had
// plain LF.
TEST(IniFile, WritingKeepsEveryOtherLine) {
  TempDir dir;
  std::string path = dir.File("Kadrel.ini");
  WriteBytes(path,
             "; made by hand\n"
             "[CONFIG]\n"
             "PATH=old\n"
             "PORT=18000\n"
             "\n"
             "[LOCATION]\n"
             "TOP=10\n");
  IniFile ini(path);
  // Section names match in any letter case when writing too: "config" changes the key under
  // [CONFIG], whose header keeps its spelling, and no second section appears.
  ini.WriteString("config", "PATH", "new");
  // A new key goes after the last key of its section, before the blank line that parts it from the
  // next one, so TIMEOUT lands right below PORT.
  ini.WriteInteger("CONFIG", "TIMEOUT", 3);
  ini.WriteBool("LOCATION", "MAXIMISED", true);
  // A section that does not exist yet is added at the end of the file, with a blank line before
  // it.
  ini.WriteString("EXTRA", "KEY", "value");
  ini.Save();
  EXPECT_EQ(ReadBytes(path),
            "; made by hand\r\n"
            "[CONFIG]\r\n"
            "PATH=new\r\n"
            "PORT=18000\r\n"
            "TIMEOUT=3\r\n"
            "\r\n"
            "[LOCATION]\r\n"
            "TOP=10\r\n"
            "MAXIMISED=1\r\n"
            "\r\n"
            "[EXTRA]\r\n"
            "KEY=value\r\n");
}

TEST(IniFile, SaveCreatesTheFileAndReadsBack) {
  TempDir dir;
  std::string path = dir.File("Kadrel.ini");
  {
    // The inner block ends this object's life before the file is read back, so what follows can
    // come only from the disk.
    IniFile ini(path);
    ini.WriteString("CONFIG", "PATH", "C:\\\xC0");
    ini.WriteBool("CONFIG", "DETAIL", false);
    ini.Save();
  }
  // The first section of a new file has no blank line above it, unlike one added after other text.
  // The byte C0 is written as it stands, with no change of encoding.
  EXPECT_EQ(ReadBytes(path), "[CONFIG]\r\nPATH=C:\\\xC0\r\nDETAIL=0\r\n");
  IniFile again(path);
  EXPECT_EQ(again.Value("CONFIG", "PATH"), "C:\\\xC0");
  // The fallback is the opposite of what was written, so false proves that the stored 0 was read.
  EXPECT_FALSE(again.ReadBool("CONFIG", "DETAIL", true));
}

// Making the object and writing to it stand outside the try block, so the missing folder must
// first matter in Save, which has to throw instead of losing the settings silently.
TEST(IniFile, SaveIntoAMissingFolderFailsNamingTheFile) {
  TempDir dir;
  std::string path = dir.File("no-such-folder") + "/Kadrel.ini";
  IniFile ini(path);
  ini.WriteInteger("CONFIG", "PORT", 1);
  try {
    ini.Save();
    FAIL() << "saved into a missing folder";
  } catch (const ESystemError& e) {
    // Only the file's name is looked for, as the rest of the message may differ between systems.
    EXPECT_NE(std::string(e.what()).find("Kadrel.ini"), std::string::npos) << e.what();
  }
}

// The conduit's paths, found in its settings file as Windows finds them.
TEST(IniFile, FindsTheConduitsPathsAsWindowsDoes) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> outPath;
  };
  // In "first section counts" the search stops at the first [Setup], which has only InPath, and
  // does not go on to the second, so the answer is nullopt and not "2". Keys and section names
  // must match in full: neither OutPaths nor [Setup2] will do.
  const Case cases[] = {
      {"plain", "[Setup]\nOutPath=C:\\Out\n", "C:\\Out"},
      {"CR LF and blanks", "  [ Setup ]  \r\n  OutPath  =  C:\\Out dir  \r\n", "C:\\Out dir"},
      {"other letter case", "[SETUP]\noutpath=x\n", "x"},
      {"double quotes", "[Setup]\nOutPath=\" spaced \"\n", " spaced "},
      {"single quotes", "[Setup]\nOutPath='q'\n", "q"},
      {"unmatched quote", "[Setup]\nOutPath=\"q\n", "\"q"},
      {"empty value", "[Setup]\nOutPath=\n", ""},
      {"an equals sign in the value", "[Setup]\nOutPath=a=b\n", "a=b"},
      {"no line end", "[Setup]\nOutPath=last", "last"},
      {"first key counts", "[Setup]\nOutPath=1\nOutPath=2\n", "1"},
      {"first section counts", "[Setup]\nInPath=1\n[Setup]\nOutPath=2\n", std::nullopt},
      {"other section", "[Other]\nOutPath=x\n[Setup]\nInPath=y\n", std::nullopt},
      {"key before any section", "OutPath=x\n[Setup]\n", std::nullopt},
      {"commented out", "[Setup]\n;OutPath=x\n", std::nullopt},
      {"longer key", "[Setup]\nOutPaths=x\n", std::nullopt},
      {"section name as a prefix", "[Setup2]\nOutPath=x\n", std::nullopt},
      {"ANSI bytes kept", "[Setup]\nOutPath=D:\\\xC0\xE3\xE5\xED\xF2\n", "D:\\\xC0\xE3\xE5\xED\xF2"},
      {"empty file", "", std::nullopt},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.File("ventcond.ini");
    WriteBytes(path, c.text);
    EXPECT_EQ(IniFile(path).Value("Setup", "OutPath"), c.outPath) << c.what;
  }
}

}  // namespace
