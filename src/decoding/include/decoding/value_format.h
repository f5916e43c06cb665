#pragma once
// Display texts of channel values, shared by the grid, the report, the CSV and the batch decoder.
//
//   integer  the value rounded half to even, plain digits ("2.5" -> "2", "3.5" -> "4")
//   "0.00"   the exact binary value correctly rounded to two decimals, ties to even
//
// A text that would read "-0" or "-0.00" loses its minus sign. The decimal separator is passed
// in: callers use the one of the user's locale.

#include <string>

#include "decoding/channel_table.h"

namespace korvenix {

void AppendFixed2(std::string& out, double value, char decimalSeparator);
void AppendInteger(std::string& out, double value);
void AppendValue(std::string& out, double value, DisplayFormat format, char decimalSeparator);

std::string FormatValue(double value, DisplayFormat format, char decimalSeparator);

namespace detail {
// The reference the fast formatters must agree with: std::to_chars in fixed notation.
std::string FormatFixedExact(double value, int precision, char decimalSeparator);
}  // namespace detail

}  // namespace korvenix
