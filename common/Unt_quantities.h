// Values with a unit and a scale, printed with the unit prefix that suits their magnitude
// ('12.5 mV', '1.5 Krpm', '12.3 ms', '1.5 min').
#pragma once
#include <string>

// One row of a prefix table. A table is a constant array that ends with a row of factor 0;
// multiples rise from factor 1, submultiples fall from factor 1.
struct st_UnitPrefix {
  double Factor;
  char Name[64];  // at most 63 characters
};

extern const st_UnitPrefix SIMultiples[];       // "", "K", "M", "G", "T"
extern const st_UnitPrefix SISubmultiples[];    // "", "m", "u", "n", "p"
extern const st_UnitPrefix TimeSubmultiples[];  // "s", "ms", "us", "ns", "ps", "fs", "as"
// "s", "min", "h", "days", "months", "years", "centuries" (a month is 30 days, a year 365).
extern const st_UnitPrefix TimeMultiples[];

class cls_Quantity {
public:
  // The SI tables; Value := value x |scale|.
  explicit cls_Quantity(double value = 0, const std::string& unit = "", double scale = 1);
  // The given tables (not owned; they must outlive the quantity); the scale is first moved
  // onto its prefix row (Normalize), then Value := value x that row's factor.
  cls_Quantity(double value, double scale, const st_UnitPrefix* submultiples, const st_UnitPrefix* multiples);

  // Resets the format to precision 4 and digits 3, then Scale := |scale|.
  void SetScale(double scale);
  void SetFormat(int precision, int digits);

  // The table and row whose prefix suits the magnitude of `value`, with the row index in
  // `row`; nullptr (no prefix) when |value| is below Eps or the table to walk is missing
  // or empty.
  const st_UnitPrefix* FindPrefix(double value, int& row) const;
  // Moves the scale onto the prefix row that fits it, taking the row's name as the unit.
  void Normalize();

  // The value over the chosen row's factor with Precision significant digits, a blank and
  // the prefix, followed by the trimmed unit for the SI tables. "0" below Eps in magnitude;
  // "NaN" for the undefined value.
  std::string ToString() const;

  const st_UnitPrefix* Multiples = nullptr;
  const st_UnitPrefix* Submultiples = nullptr;
  int Precision = 4;
  int Digits = 3;  // kept for the text-form contract; the general number format ignores it
  double Value = 0;
  double Scale = 1;  // never negative
  std::string Unit;
};

// A duration in seconds with the time tables: value = seconds, scale 1, unit "s".
class cls_TimeQuantity : public cls_Quantity {
public:
  explicit cls_TimeQuantity(double seconds);
};

// The unit without leading and trailing blanks and control characters.
std::string TrimmedUnit(const cls_Quantity& quantity);
