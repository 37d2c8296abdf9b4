/*
 * Applies the byte-wise ASCII case folds to each byte of a copy.
 */
#include "platform/AsciiText.h"

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}
