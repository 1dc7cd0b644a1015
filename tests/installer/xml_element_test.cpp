// The lookups over the element tree and the value kinds, over documents
// parsed by the platform's XML engine.
#include <gtest/gtest.h>

#include <string>

#include "installer/xml_document.h"
#include "installer/xml_element.h"
#include "platform/exception.h"
#include "tests/installer/settings_fixture.h"

namespace installer {
namespace {

// Goes through a real file, so the tests cover the same loading path as a settings document. The
// folder object ends with this function, and the tests work on the returned tree alone.
XmlElement Parse(const std::string& body) {
  installer_test::SettingsFolder folder;
  return LoadXmlDocument(folder.Write(body));
}

TEST(XmlElement, TextsKeepTheirBlanksAndAreGatheredFromTextAndCdata) {
  const XmlElement root = Parse("<r><!-- note --><a>  spaced\n </a><b><![CDATA[x<y]]></b><c>one<d>two</d></c>"
                                "<?pi ignored?><e attribute=\"not read\"/></r>");
  EXPECT_EQ(root.name, "r");
  // The four are a, b, c and e; the comment and the processing instruction are not counted.
  ASSERT_EQ(root.children.size(), 4u) << "elements only";
  EXPECT_EQ(DirectChildText(root, "a"), "  spaced\n ");
  EXPECT_EQ(DirectChildText(root, "b"), "x<y");
  // The text of nested elements is joined in document order, so d's text follows c's own.
  EXPECT_EQ(DirectChildText(root, "c"), "onetwo");
  EXPECT_EQ(DirectChildText(root, "e"), "");
  // An empty and a missing element read the same here; NodeExists tells them apart.
  EXPECT_EQ(DirectChildText(root, "missing"), "");
  // A blank alone is a value too, not an empty element.
  EXPECT_EQ(DirectChildText(Parse("<r><a> </a></r>"), "a"), " ");
}

TEST(XmlElement, LookupsFindNamesAtAnyDepthButReadTheDirectChild) {
  const XmlElement root = Parse("<r><outer><inner><deep>5</deep></inner></outer><flag>false</flag>"
                                "<Count>3</Count><count>4</count></r>");
  EXPECT_TRUE(NodeExists(root, "deep")) << "two levels down";
  EXPECT_TRUE(NodeExists(root, "inner"));
  EXPECT_FALSE(NodeExists(root, "r")) << "the node itself is not below itself";
  EXPECT_FALSE(NodeExists(root, "Flag")) << "letter case counts";
  // The default applies only when the name is found nowhere below the node. Here it is found
  // deeper, and the direct child that is then read does not exist.
  EXPECT_EQ(ReadNodeText(root, "deep", "default"), "") << "found deeper: an empty direct child";
  EXPECT_EQ(ReadNodeText(root, "absent", "default"), "default");
  // The same rule makes the typed readers throw: the empty text is not a number, and the default 7
  // is not used in its place.
  EXPECT_THROW(ReadNodeInteger(root, "deep", 7), Exception);
  EXPECT_THROW(ReadNodeBoolean(root, "deep", true), Exception);
  EXPECT_FALSE(ReadNodeBoolean(root, "flag", true));
  EXPECT_TRUE(ReadNodeBoolean(root, "absent", true));
  EXPECT_EQ(ReadNodeInteger(root, "Count", 0), 3);
  EXPECT_EQ(ReadNodeInteger(root, "count", 0), 4);
  EXPECT_EQ(ReadNodeInteger(root, "absent", -9), -9);
}

// Accepted are the words true and false in whatever letter case, and whole numbers, where nonzero
// means true. Blanks around the value are dropped, but not blanks inside it.
TEST(ValueKinds, Booleans) {
  const struct {
    const char* text;
    bool value;
  } accepted[] = {{"true", true}, {"TRUE", true}, {"True", true}, {"false", false}, {"FaLsE", false},
                  {"1", true},    {"0", false},   {"-1", true},   {"+0", false},    {"0042", true},
                  // The document's layout around a value is not part of it.
                  {" 1", true},   {"\n  false\n", false}};
  for (const auto& c : accepted) EXPECT_EQ(BooleanValue(c.text), c.value) << c.text;
  for (const char* text : {"", "yes", "no", "on", "t", "1.0", "1 1", "truee", "-", "0x1", " "}) {
    try {
      BooleanValue(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const Exception& e) {
      // The message quotes the text as it was given, blanks included.
      EXPECT_EQ(e.what(), "\"" + std::string(text) + "\" is not a valid boolean value");
    }
  }
}

// The accepted values include both ends of the 32-bit range, and the refused ones the first number
// beyond each end. The lowest value is written as -2147483647 - 1 because 2147483648 does not fit
// an int before the minus sign is applied.
TEST(ValueKinds, Integers) {
  const struct {
    const char* text;
    std::int32_t value;
  } accepted[] = {{"0", 0}, {"18000", 18000}, {"-5", -5}, {"+7", 7}, {"2147483647", 2147483647},
                  {"-2147483648", -2147483647 - 1}};
  for (const auto& c : accepted) EXPECT_EQ(IntegerValue(c.text), c.value) << c.text;
  for (const char* text : {"", "abc", "12a", "1.5", "2147483648", "-2147483649", "99999999999999999999", "+", "1 2"}) {
    try {
      IntegerValue(text);
      // Reached only if nothing was thrown. The failure is not fatal, so the remaining texts are
      // still tried.
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), "\"" + std::string(text) + "\" is not a valid integer value");
    }
  }
}

}  // namespace
}  // namespace installer
