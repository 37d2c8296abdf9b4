// The round-trip rule shared by the option corpus test and the option fuzzer: which stored
// values must read back with the same text.
#pragma once
#include <string>

#include "options/Unt_optionsset.h"

namespace optionstest {

// Texts the option file cannot carry unchanged by design: a text written quoted that
// holds one of the escape sequences (a backslash before a blank or n, r, t, v, f, b, a),
// and a number list holding the undefined value.
inline bool KeepsItsText(cls_OptionValue& option) {
  const std::string text = option.ToString();
  if (dynamic_cast<cls_OptionString*>(&option)) {
    if (option.ToIniString() == text) return true;
    for (std::size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1))
      if (at + 1 < text.size() && std::string(" nrtvfba").find(text[at + 1]) != std::string::npos) return false;
    return true;
  }
  if (dynamic_cast<cls_OptionNumlist*>(&option)) return text.find("NaN") == std::string::npos;
  return true;
}

}  // namespace optionstest
