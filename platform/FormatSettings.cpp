#include "platform/FormatSettings.h"

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void ApplySeparators(char decimal, char thousand) {
  TFormatSettings& s = FormatSettings();
  s.DecimalSeparator = (decimal == '?' || decimal == 0) ? '.' : decimal;
  s.ThousandSeparator = (thousand == '?') ? 0 : thousand;
}
