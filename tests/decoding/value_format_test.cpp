#include "decoding/value_format.h"

#include <gtest/gtest.h>

namespace korvenix {
namespace {

struct FormatCase {
  const char* name;
  double value;
  DisplayFormat format;
  char separator;
  const char* expected;
};

TEST(ValueFormatTest, FormatsBothDisplayFormats) {
  constexpr auto kInt = DisplayFormat::kInteger;
  constexpr auto kFix = DisplayFormat::kFixed2;
  static const FormatCase kCases[] = {
      {"half to even down", 2.5, kInt, '.', "2"},
      {"half to even up", 3.5, kInt, '.', "4"},
      {"0.55 rounds up", 0.55, kInt, '.', "1"},
      {"largest 32-bit value", 4294967295.0, kInt, '.', "4294967295"},
      {"negative integer", -64333, kInt, '.', "-64333"},
      {"negative near zero integer", -0.4, kInt, '.', "0"},
      {"raw shown with two decimals", 1234, kFix, '.', "1234.00"},
      {"exact tie goes to even", 0.125, kFix, '.', "0.12"},
      {"binary value below the tie", 2.675, kFix, '.', "2.67"},
      {"comma separator", 2.5, kFix, ',', "2,50"},
      {"odd separator", 0.698943, kFix, '?', "0?70"},
      {"no minus zero", -0.004, kFix, '.', "0.00"},
      {"negative zero", -0.0, kFix, '.', "0.00"},
      {"negative value", -64333, kFix, '.', "-64333.00"},
      {"negative fraction", -1.005, kFix, ',', "-1,00"},
      {"big value", 4294967295.0, kFix, '.', "4294967295.00"},
      {"at least one leading digit", 0.5, kFix, '.', "0.50"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatValue(c.value, c.format, c.separator), c.expected);
  }
}

TEST(ValueFormatTest, AppendsToExistingText) {
  std::string text = "x;";
  AppendFixed2(text, 17, ',');
  text += ';';
  AppendInteger(text, 17);
  EXPECT_EQ(text, "x;17,00;17");
}

}  // namespace
}  // namespace korvenix
