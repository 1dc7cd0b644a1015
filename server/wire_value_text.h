#pragma once
// Text forms of field values on the wire, both directions, independent of
// any locale: "." as decimal point, no digit grouping, dates as
// day.month.year, logicals as True and False.
#include <string>
#include <string_view>

#include "tables/field_codec.h"

namespace server {

// The shortest text with at most 15 significant digits; integral values have
// no decimal point. Magnitudes from 1E15 up, and non-zero ones below
// 0.00001, take exponent form: 1E15, 1.5E-7.
std::string NumberText(double value);
// dd.mm.yyyy
std::string DateText(const tables::Date& date);
// "True" or "False"
std::string LogicalText(bool value);

// A decimal number with "." as decimal point and an optional exponent, with
// blanks allowed around it.
bool ParseNumberText(std::string_view text, double& value);
// Day, month and year separated by "."; a year of one or two digits lies
// within 50 years of `currentYear`.
bool ParseDateText(std::string_view text, int currentYear, tables::Date& date);
// As many leading characters of "False" (or else of "True") as the text has,
// without regard to case.
bool ParseLogicalText(std::string_view text, bool& value);

}  // namespace server
