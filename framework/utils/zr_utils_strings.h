// ZRUtils: string handling and the parsing of numbers, lists, positions and colours.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"

namespace ZRUtils {

// ---- strings and parsing ----

/// Replaces the first occurrence in place; true when one was replaced.
bool replace(std::string* text, std::string_view from, std::string_view to);
std::string replace(std::string_view text, std::string_view from, std::string_view to);
/// Replaces every occurrence, left to right; text produced by a replacement is not searched
/// again, so the call always ends.
void replaceAll(std::string* text, std::string_view from, std::string_view to);
/// Appends the number padded with zeros to `digits` digits.
void stringAddInt(std::string* text, int number, int digits);
std::string stringAddInt(std::string_view text, int number, int digits);
/// Splits at the characters of `separators`; runs count as one, a leading separator gives
/// an empty first field, trailing ones no empty last field.
void split(std::string_view text, std::string_view separators, std::vector<std::string>& list);
bool startWith(std::string_view text, std::string_view prefix);
/// True when the first occurrence of the suffix ends the text.
bool endWith(std::string_view text, std::string_view suffix);
inline bool equals(std::string_view a, std::string_view b) {
  return a == b;
}
/// Appends the comma-separated integers of `text` (each read as atoi does; an empty field or
/// one that is not a number gives 0); an empty text appends nothing.
void parseIntString(std::string_view text, std::vector<int>& list);
/// "{x,y}": the first and last characters are skipped; unchanged when there is no comma.
void parsePositionCString(const char* text, float* x, float* y);
void parsePositionString(std::string_view text, float* x, float* y);
/// "r|g|b", each number's low 8 bits; black with fewer than two "|".
engine::Color3B parseColorString(std::string_view text);

}  // namespace ZRUtils
