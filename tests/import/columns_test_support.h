// Helpers of the tests that build column sets by hand: a column appended from its
// declaration and samples, and the program's decimal separator set for one test.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "import/Unt_importexport.h"
#include "platform/FormatSettings.h"

namespace tavtest {

// Sets the program's decimal separator for one test.
class ScopedDecimalSeparator {
public:
  explicit ScopedDecimalSeparator(char separator) : saved_(FormatSettings()) {
    FormatSettings().DecimalSeparator = separator;
  }
  ~ScopedDecimalSeparator() { FormatSettings() = saved_; }

private:
  TFormatSettings saved_;
};

// A column of the given declaration and samples, appended to the set (which owns it).
inline cls_Column* AddColumn(cls_Columns& columns, const std::string& declaration, std::vector<double> samples) {
  auto* column = new cls_Column();
  cls_ColumnDeclaration& d = *column;
  d.Parse(declaration);
  column->Samples() = std::move(samples);
  columns.push_back(column);
  return column;
}

}  // namespace tavtest
