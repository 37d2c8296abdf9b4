// Values with a unit and a scale, printed with the unit prefix that suits their magnitude.
#include "common/Unt_quantities.h"

#include <cmath>

#include "common/Unt_tavcommon.h"
#include "platform/NumberText.h"

const st_UnitPrefix SIMultiples[] = {{1, ""}, {1e3, "K"}, {1e6, "M"}, {1e9, "G"}, {1e12, "T"}, {0, ""}};
const st_UnitPrefix SISubmultiples[] = {{1, ""}, {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}, {1e-12, "p"}, {0, ""}};
const st_UnitPrefix TimeSubmultiples[] = {{1, "s"},      {1e-3, "ms"},  {1e-6, "us"}, {1e-9, "ns"},
                                          {1e-12, "ps"}, {1e-15, "fs"}, {1e-18, "as"}, {0, ""}};
const st_UnitPrefix TimeMultiples[] = {{1, "s"},           {60, "min"},         {3600, "h"},
                                       {86400, "days"},    {2592000, "months"}, {31536000, "years"},
                                       {3153600000, "centuries"}, {0, ""}};

namespace {

bool IsEmptyTable(const st_UnitPrefix* table) { return table == nullptr || !(table[0].Factor > 0); }

// The last row of the multiples whose factor the magnitude reaches (m > 1). A first row
// above the magnitude (only in a foreign table) gives row 0.
int MultiplesRow(const st_UnitPrefix* table, double m) {
  int i = 0;
  while (table[i].Factor > 0 && m >= table[i].Factor) ++i;
  return i > 0 ? i - 1 : 0;
}

// The first row of the submultiples not above the magnitude (m <= 1), or the last row when
// every row is above it.
int SubmultiplesRow(const st_UnitPrefix* table, double m) {
  int i = 0;
  while (table[i].Factor > 0 && m < table[i].Factor) ++i;
  return table[i].Factor > 0 ? i : i - 1;
}

}  // namespace

cls_Quantity::cls_Quantity(double value, const std::string& unit, double scale)
    : Multiples(SIMultiples), Submultiples(SISubmultiples), Unit(unit) {
  SetScale(scale);
  Value = value * Scale;
}

cls_Quantity::cls_Quantity(double value, double scale, const st_UnitPrefix* submultiples,
                           const st_UnitPrefix* multiples)
    : Multiples(multiples), Submultiples(submultiples) {
  SetScale(scale);
  Normalize();
  Value = value * Scale;
}

void cls_Quantity::SetScale(double scale) {
  SetFormat(4, 3);
  Scale = std::fabs(scale);
}

void cls_Quantity::SetFormat(int precision, int digits) {
  Precision = precision;
  Digits = digits;
}

const st_UnitPrefix* cls_Quantity::FindPrefix(double value, int& row) const {
  row = 0;
  const double m = std::fabs(value);
  if (m < nms_TavCommon::Eps) return nullptr;
  const st_UnitPrefix* table = m > 1 ? Multiples : Submultiples;
  if (IsEmptyTable(table)) return nullptr;
  row = m > 1 ? MultiplesRow(table, m) : SubmultiplesRow(table, m);
  return table;
}

void cls_Quantity::Normalize() {
  int row;
  const st_UnitPrefix* table = FindPrefix(Scale, row);
  if (!table) return;
  Value = Scale / table[row].Factor * Value;
  Scale = table[row].Factor;
  Unit = table[row].Name;
}

std::string cls_Quantity::ToString() const {
  if (Value == nms_TavCommon::NaN) return "NaN";
  int row;
  const st_UnitPrefix* table = FindPrefix(Value, row);
  if (!table) return "0";
  std::string text = FormatGeneral(Value / table[row].Factor, Precision) + " " + table[row].Name;
  if (table == SIMultiples || table == SISubmultiples) text += TrimmedUnit(*this);
  return text;
}

cls_TimeQuantity::cls_TimeQuantity(double seconds) : cls_Quantity(seconds, 1.0, TimeSubmultiples, TimeMultiples) {}

std::string TrimmedUnit(const cls_Quantity& quantity) { return nms_TavCommon::Trim(quantity.Unit); }
