// Values of the settings file found as the private-profile functions find
// them.
#include <gtest/gtest.h>

#include "conduit/ini_lookup.h"

using conduit::IniValue;

namespace {

TEST(IniLookup, FindsTheValueAsWindowsDoes) {
  struct Case {
    const char* what;
    std::string text;
    // No value at all differs from an empty one: a bare OutPath= must give an empty string, a
    // missing key std::nullopt.
    std::optional<std::string> outPath;
  };
  // Blanks around section names, keys and values are dropped first, then one matching pair of
  // quotes, so blanks inside quotes stay and a lone quote is kept. The search ends at the first
  // [Setup]: an OutPath in a second one is not found even though the first has none.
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
  // The label names the failing case, as the texts hold line breaks.
  for (const Case& c : cases) EXPECT_EQ(IniValue(c.text, "Setup", "OutPath"), c.outPath) << c.what;
}

}  // namespace
