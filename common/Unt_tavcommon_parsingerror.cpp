// The base of the parse errors: an error at a line and character of a text, with its
// composed message.
#include "common/Unt_tavcommon.h"

#include "platform/NumberText.h"

namespace nms_TavCommon {

EParsingError::EParsingError(const std::string& text, std::uint32_t line, std::uint32_t character)
    : Exception(text), Line(line), Character(character) {
  ComposeMessage(text);
}

std::string EParsingError::ClassText() const { return "EParserError"; }

std::string EParsingError::PositionText() const {
  return "Line " + IntToStr(Line) + ", Character " + IntToStr(Character);
}

std::string EParsingError::FullMessage(const std::string& text) const {
  return ClassText() + " in " + PositionText() + " : " + text;
}

}  // namespace nms_TavCommon
