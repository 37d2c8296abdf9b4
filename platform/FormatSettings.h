// The program's global number-format settings: decimal and thousand separator.
// Numbers typed by the user and directive arguments are read with these; the general
// float format writes the decimal separator.
#pragma once

struct TFormatSettings {
  char DecimalSeparator = '.';
  // 0: no thousand separator.
  char ThousandSeparator = 0;
};

// The one global instance (the user-interface thread only).
TFormatSettings& FormatSettings();

// Applies the separators of the option set. "?" keeps the system's: on this platform that
// means "." as decimal separator and no thousand separator (a grouping comma would swallow
// delimiters in data files).
void ApplySeparators(char decimal, char thousand);
