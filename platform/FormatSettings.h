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

// Applies the separators of the option set. "?" takes the separator of `system`: the
// system locale's as the shell has made them out (this layer reads no locale); "." and
// none unless given. A decimal separator of 0 is ".".
void ApplySeparators(char decimal, char thousand, const TFormatSettings& system = {});
