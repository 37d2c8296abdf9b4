/*
 * Holds the one format-settings instance and applies the option set's separators to it.
 */
#include "platform/FormatSettings.h"

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void ApplySeparators(char decimal, char thousand, const TFormatSettings& system) {
  TFormatSettings& s = FormatSettings();
  s.DecimalSeparator = decimal == '?' ? system.DecimalSeparator : decimal == 0 ? '.' : decimal;
  // A thousand separator of 0 stays 0, meaning none.
  s.ThousandSeparator = (thousand == '?') ? system.ThousandSeparator : thousand;
}
