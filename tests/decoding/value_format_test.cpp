/*
 * Checks FormatValue in its integer and two-decimal display formats against fixed expected texts,
 * and checks the append helpers. It also compares the fast formatter with detail::FormatFixedExact
 * over every raw value each channel's fu3 and fu4 conversions can take, and over a large
 * pseudo-random set of magnitudes and near-tie values. The expected texts show the rules the
 * formatter keeps: ties go to the even digit on the exact binary value, there is no minus zero,
 * there is no digit grouping, and any character can be the decimal separator.
 */
#include "decoding/value_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace korvenix {
namespace {

// One row of the table test: the input value, the display format and separator to use, and the
// exact text FormatValue must return; name is shown by SCOPED_TRACE when a row fails.
struct FormatCase {
  const char* name;
  double value;
  DisplayFormat format;
  char separator;
  const char* expected;
};

// Rounding works on the double's exact binary value: 2.5 is an exact tie and goes to the even 2,
// and 2.675 is stored just below the tie, so it gives 2.67.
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
  // Every row is checked even after a failure, and the trace names the row that failed.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatValue(c.value, c.format, c.separator), c.expected);
  }
}

// The append helpers add to the end of the string and keep what it already holds: the fixed form
// of 17 with a comma gives "17,00" and the integer form gives "17".
TEST(ValueFormatTest, AppendsToExistingText) {
  std::string text = "x;";
  AppendFixed2(text, 17, ',');
  text += ';';
  AppendInteger(text, 17);
  EXPECT_EQ(text, "x;17,00;17");
}

}  // namespace
}  // namespace korvenix

namespace korvenix {
namespace {

// Loop count for the random test; each iteration adds two values, so 400000 random values are
// checked along with the listed ones.
constexpr int kAwkwardValues = 200000;

// The fast formatter must give the reference text for every value a channel can hold.
TEST(ValueFormatTest, FastPathAgreesWithReferenceForEveryRawFieldValue) {
  // Covers every raw value a field can hold: 256 values for an 8-bit field, otherwise 65536, run
  // through both the fu3 and the fu4 conversion.
  for (int i = 0; i < kChannelCount; ++i) {
    const Channel& c = ChannelAt(i);
    const std::uint32_t limit = c.width == FieldWidth::kU8 ? 0x100 : 0x10000;
    for (const Conversion* conversion : {&c.fu3, &c.fu4}) {
      for (std::uint32_t x = 0; x < limit; ++x) {
        const double value = conversion->Apply(x);
        const std::string fast = FormatValue(value, DisplayFormat::kFixed2, ',');
        // FAIL stops the test at the first mismatch, so one bad conversion cannot flood the output
        // with hundreds of thousands of failures.
        if (fast != detail::FormatFixedExact(value, 2, ',')) {
          FAIL() << "channel " << i << " x " << x << " gives " << fast;
        }
      }
    }
  }
}

TEST(ValueFormatTest, FastPathAgreesWithReferenceOnAwkwardValues) {
  // The generator is seeded with a fixed value, so every run checks the same sequence.
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  auto next = [&state] {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  };
  // Hand-picked values: ties and values stored just off them, large values near the limits of
  // double precision, and extreme and subnormal magnitudes.
  std::vector<double> values = {0.005,  0.015,  0.125, 1.005,   2.675, 1e15 + 0.5,
                                9.1e13, 4.5e15, 1e300, -1e-300, 5e-324};
  for (int i = 0; i < kAwkwardValues; ++i) {
    // The top 53 bits scaled by 2^-53 give a fraction in [0, 1), and the exponent in -10..49
    // spreads the magnitudes from below 2^-10 up to below 2^49.
    const double magnitude =
        std::ldexp(static_cast<double>(next() >> 11) * 0x1p-53, static_cast<int>(next() % 60) - 10);
    values.push_back(i % 2 ? -magnitude : magnitude);
    // Thousandths from 0 to 1999.999 plus 0.005 land on or next to a two-decimal tie, where a fast
    // path is most likely to round differently.
    values.push_back(static_cast<double>(next() % 2000000) / 1000 + 0.005);  // near ties
  }
  for (double v : values) {
    // ASSERT stops at the first disagreement, and the streamed value shows which input failed.
    ASSERT_EQ(FormatValue(v, DisplayFormat::kFixed2, '.'), detail::FormatFixedExact(v, 2, '.'))
        << v;
    ASSERT_EQ(FormatValue(v, DisplayFormat::kInteger, '.'), detail::FormatFixedExact(v, 0, '.'))
        << v;
  }
}

}  // namespace
}  // namespace korvenix
