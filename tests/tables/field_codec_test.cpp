// The field encoders and decoders at their edges: the quick ways (a double
// that is a whole number of the field's steps, a short plain number, blanks
// a word at a time) must give exactly what the general ones give.
#include <gtest/gtest.h>

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "tables/field_codec.h"

using namespace tables;

namespace {

struct Shape {
  int width, decimals;
};
constexpr Shape kShapes[] = {{15, 4}, {18, 9}, {9, 0}, {4, 0}, {15, 2}, {6, 3}, {20, 15}, {40, 22}, {60, 30}, {1, 0}};

std::string Encoded(double value, Shape shape) {
  std::string out(static_cast<size_t>(shape.width), '?');
  return EncodeFloat(value, out.data(), shape.width, shape.decimals) ? out : "(no)";
}

// What the value's shortest text stores as.
std::string EncodedShortest(double value, Shape shape) {
  char text[64];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  std::string out(static_cast<size_t>(shape.width), '?');
  return EncodeDecimalText(std::string_view(text, static_cast<size_t>(end - text)), out.data(), shape.width,
                           shape.decimals)
             ? out
             : "(no)";
}

TEST(FieldCodec, DoublesAtTheEdgesOfTheDigitLoop) {
  struct Case {
    double value;
    Shape shape;
    std::string stored;  // "(no)": does not fit
  };
  const Case cases[] = {
      {250000.0, {15, 4}, "    250000.0000"},
      {-1.25, {15, 4}, "        -1.2500"},
      {-0.0, {15, 4}, "         0.0000"},
      {0.0, {9, 0}, "        0"},
      {0.1 + 0.2, {15, 4}, "         0.3000"},       // 0.30000000000000004: by its text
      {0.00005, {15, 4}, "         0.0000"},         // a half: to the even neighbour
      {0.00015, {15, 4}, "         0.0002"},
      {-0.00004, {15, 4}, "         0.0000"},        // rounds to zero: no sign
      {22517998136852.47, {20, 2}, "   22517998136852.47"},  // 2^51 hundredths less one: the digit loop
      {22517998136852.49, {20, 2}, "   22517998136852.49"},  // one more: by its text
      {22517998136852.4, {20, 4}, " 22517998136852.4000"},  // past the digit loop's reach
      {1e15, {21, 4}, "1000000000000000.0000"},
      {1e21, {25, 2}, "1000000000000000000000.00"},
      {1e21, {24, 2}, "(no)"},
      {99999.99995, {10, 4}, "(no)"},                 // rounds up to 100000.0000, eleven places
      {9999.99995, {10, 4}, "10000.0000"},           // its shortest text is 9999.99995: a half, up to even
      {DBL_MAX, {18, 9}, "(no)"},
      {5e-324, {18, 9}, "       0.000000000"},
      {123.456, {6, 2}, "123.46"},
      {-123.456, {6, 2}, "(no)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encoded(c.value, c.shape), c.stored);
    EXPECT_EQ(EncodedShortest(c.value, c.shape), c.stored);
  }
}

TEST(FieldCodec, EveryDoubleStoresAsItsShortestTextDoes) {
  std::mt19937_64 random(25);
  for (int i = 0; i < 200000; ++i) {
    double value;
    switch (i % 4) {
      case 0: value = static_cast<double>(random() % 2000000000) / 100.0; break;      // money
      case 1: value = static_cast<double>(random() % 100000000) * 1.25 / 16; break;  // binary fractions
      case 2: value = std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 120) - 60); break;
      default: {
        std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) value = 0.5;
      }
    }
    if (random() % 2) value = -value;
    const Shape shape = kShapes[random() % std::size(kShapes)];
    ASSERT_EQ(Encoded(value, shape), EncodedShortest(value, shape))
        << value << " in " << shape.width << "." << shape.decimals;
  }
}

TEST(FieldCodec, PlainNumbersParseAsTheStandardReadsThem) {
  const char* texts[] = {"123456.2500", "-0.0", "0", "-7", "000012.50", "0.1", "999999999999999",
                         "99999999999999.9", "9999999999999999", "1234567890.12345678", "1.", ".5", "-.5",
                         "1e5", "2.5E-3", "0.000000000000001", "-21474836.48", "12345678901234567890"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    double ours = 0, standard = 0;
    ASSERT_TRUE(ParseFloat(text, ours));
    const std::string_view view(text);
    ASSERT_EQ(std::from_chars(view.data(), view.data() + view.size(), standard).ec, std::errc());
    EXPECT_EQ(std::memcmp(&ours, &standard, sizeof ours), 0) << ours << " vs " << standard;
  }
  const char* refused[] = {"", "-", ".", "1.2.3", "12a", "--1", "1 2", "0x10", "inf", "nan", "1e999"};
  for (const char* text : refused) {
    double value = 0;
    EXPECT_FALSE(ParseFloat(text, value)) << text;
  }
}

TEST(FieldCodec, BlanksCutAndFilledAtEveryLength) {
  for (size_t blanksBefore = 0; blanksBefore < 20; ++blanksBefore) {
    for (size_t textSize = 0; textSize < 20; ++textSize) {
      // A text of x's with a blank inside once it is long enough: only the ends are cut.
      std::string text(textSize, 'x');
      if (textSize > 2) text[1] = ' ';
      for (size_t blanksAfter = 0; blanksAfter < 20; ++blanksAfter) {
        std::string field(blanksBefore, ' ');
        field.append(text).append(blanksAfter, ' ');
        const std::string_view view(field);
        const size_t begin = textSize ? blanksBefore : field.size();
        ASSERT_EQ(TrimBlanks(view), text) << '"' << field << '"';
        ASSERT_EQ(TrimBlanks(view).data(), view.data() + begin) << '"' << field << '"';
        ASSERT_EQ(TrimRightBlanks(view), view.substr(0, textSize ? blanksBefore + textSize : 0)) << '"' << field << '"';
      }
    }
  }
  for (int width = 1; width <= 40; ++width) {
    for (size_t size = 0; size <= 45; ++size) {
      const std::string text(size, 'y');
      std::string out(static_cast<size_t>(width) + 2, '?');
      EncodeText(text, out.data() + 1, width);
      const size_t kept = size < static_cast<size_t>(width) ? size : static_cast<size_t>(width);
      std::string expected(static_cast<size_t>(width) + 2, ' ');
      expected.front() = expected.back() = '?';
      expected.replace(1, kept, kept, 'y');
      ASSERT_EQ(out, expected) << width << " " << size;
      // Over blanks only the text is written; the bytes around stay.
      std::string overBlanks(static_cast<size_t>(width) + 2, ' ');
      overBlanks.front() = overBlanks.back() = '?';
      EncodeTextOverBlanks(text, overBlanks.data() + 1, width);
      ASSERT_EQ(overBlanks, expected) << width << " " << size;
    }
  }
}

}  // namespace
