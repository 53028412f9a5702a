// Small text helpers the script readers share: plain decimal numbers and quoted words in
// messages.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace script_text {

/// A plain decimal number ("12", "-0.5"; no exponent, no "nan"), finite.
inline bool parseDecimal(std::string_view text, double* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out, std::chars_format::fixed);
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

/// `before`, then `word` in single quotes, then `after` (built by appending: GCC 12 warns
/// wrongly about overlapping copies in "text" + std::string chains at -O3).
inline std::string say(std::string_view before, std::string_view word, std::string_view after) {
  std::string text;
  text.reserve(before.size() + word.size() + after.size() + 2);
  text.append(before).append(1, '\'').append(word).append(1, '\'').append(after);
  return text;
}

/// A number for messages: at most two decimals, without trailing zeros ("12", "0.5").
inline std::string number(double value) {
  char text[64];
  if (!(std::fabs(value) < 1e9)) {
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string shown = text;
  while (!shown.empty() && shown.back() == '0')
    shown.pop_back();
  if (!shown.empty() && shown.back() == '.') shown.pop_back();
  return shown == "-0" ? "0" : shown;
}
inline std::string number(float value) {
  return number(static_cast<double>(value));
}

}  // namespace script_text
