// String handling and the parsers of texts that come from layouts, the store and the host:
// every length and index is checked before it is used.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

namespace zr_utils_detail {

// Formats twice: the first pass only measures, the second writes into a string of the right size.
std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // vsnprintf uses up the va_list it is given, so the measuring pass works on a copy and leaves
  // args unread for the second pass.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out;
  // Zero means an empty result and a negative value a formatting error; both return an empty
  // string.
  if (n > 0) {
    // vsnprintf also writes a terminating NUL, so one extra char is reserved and then cut off:
    // "ab" needs 3, then shrinks to 2.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}

std::string padNumber(int number, int digits) {
  // Widths outside 0-100 make no sense for a file name and would only waste memory.
  int width = digits < 0 ? 0 : (digits > 100 ? 100 : digits);
  // The sign counts towards the width and longer numbers are not cut: -5 with 3 digits gives
  // "-05", 1234 with 2 gives "1234".
  return format("%0*d", width, number);
}

int readInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                             text[i] == '\r' || text[i] == '\f' || text[i] == '\v'))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping in the loop keeps any number of digits from overflowing value. The cap is one above
    // INT_MAX so that "-2147483648" still reaches INT_MIN after negation; without a minus sign,
    // the capped value is reduced to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

double readDouble(std::string_view text) {
  // strtod needs a terminated text; a copy also stops it at the end of this field.
  std::string copy(text);
  const char* begin = copy.c_str();
  char* end = nullptr;
  double value = std::strtod(begin, &end);
  // An unmoved end pointer means that no number was read. Text after a number is ignored, so
  // "3.5abc" gives 3.5.
  if (end == begin) return 0.0;
  return value;
}

int truncateToInt(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it, as it is
  // for values outside int's range. Within the range, 2.9 gives 2 and -2.9 gives -2.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace zr_utils_detail

using zr_utils_detail::readDouble;
using zr_utils_detail::readInt;

bool ZRUtils::replace(std::string* text, std::string_view from, std::string_view to) {
  // An empty search text would be found at position 0 and insert instead of replace, so it is
  // refused.
  if (text == nullptr || from.empty()) return false;
  size_t at = text->find(from);
  if (at == std::string::npos) return false;
  text->replace(at, from.size(), to);
  return true;
}

std::string ZRUtils::replace(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  replace(&out, from, to);
  return out;
}

void ZRUtils::replaceAll(std::string* text, std::string_view from, std::string_view to) {
  if (text == nullptr || from.empty()) return;
  std::string out;
  size_t start = 0;
  // The search resumes behind each match in the unchanged source while the result grows in out.
  // Replacing "aa" by "b" in "aaa" matches at 0, continues at 2 and gives "ba".
  for (size_t at = text->find(from); at != std::string::npos; at = text->find(from, start)) {
    out.append(*text, start, at - start);
    out.append(to);
    start = at + from.size();
  }
  // Since from is not empty, a match moves start to at least 1; 0 therefore means that nothing was
  // found and the text stays untouched.
  if (start == 0) return;
  out.append(*text, start, std::string::npos);
  *text = std::move(out);
}

void ZRUtils::stringAddInt(std::string* text, int number, int digits) {
  if (text == nullptr) return;
  // "img" with number 7 and 3 digits becomes "img007".
  text->append(zr_utils_detail::padNumber(number, digits));
}

std::string ZRUtils::stringAddInt(std::string_view text, int number, int digits) {
  std::string out(text);
  stringAddInt(&out, number, digits);
  return out;
}

// Fields are appended and the list is not cleared first. With separator ",", the text "a,,b,"
// gives "a" and "b", ",a" gives "" and "a", and an empty text gives one empty field.
void ZRUtils::split(std::string_view text, std::string_view separators,
                    std::vector<std::string>& list) {
  size_t start = 0;
  while (true) {
    size_t at = text.find_first_of(separators, start);
    if (at == std::string_view::npos) {
      list.emplace_back(text.substr(start));
      return;
    }
    list.emplace_back(text.substr(start, at - start));
    start = text.find_first_not_of(separators, at);
    if (start == std::string_view::npos) return;  // only separators remain
  }
}

bool ZRUtils::startWith(std::string_view text, std::string_view prefix) {
  // substr() stops at the end of a short text, which then compares unequal. An empty prefix
  // matches every text.
  return text.substr(0, prefix.size()) == prefix;
}

bool ZRUtils::endWith(std::string_view text, std::string_view suffix) {
  // find() returns the first occurrence, so "abab" with suffix "ab" gives 0, and 0+2 is not 4: the
  // answer is false.
  size_t at = text.find(suffix);
  return at != std::string_view::npos && at + suffix.size() == text.size();
}

void ZRUtils::parseIntString(std::string_view text, std::vector<int>& list) {
  if (text.empty()) return;
  // Every comma ends a field: an empty field reads as 0 and the fields after it are kept, so a
  // stored list never loses its later entries.
  size_t field = 0;
  // "1,,3," appends 1, 0, 3 and 0: after the last comma field equals the text's size, where
  // substr() is still valid and gives an empty field.
  while (true) {
    size_t comma = text.find(',', field);
    if (comma == std::string_view::npos) {
      list.push_back(readInt(text.substr(field)));
      return;
    }
    list.push_back(readInt(text.substr(field, comma - field)));
    field = comma + 1;
  }
}

void ZRUtils::parsePositionString(std::string_view text, float* x, float* y) {
  // The size check keeps size() - 2 below from wrapping around. When it fails, neither output is
  // written.
  if (x == nullptr || y == nullptr || text.size() < 2) return;
  std::string_view inner = text.substr(1, text.size() - 2);  // the braces, whatever they are
  size_t comma = inner.find(',');
  if (comma == std::string_view::npos) return;
  *x = static_cast<float>(readDouble(inner.substr(0, comma)));
  *y = static_cast<float>(readDouble(inner.substr(comma + 1)));
}

void ZRUtils::parsePositionCString(const char* text, float* x, float* y) {
  // A string_view must not be built from a null pointer, so null is caught here.
  if (text == nullptr) return;
  parsePositionString(std::string_view(text), x, y);
}

engine::Color3B ZRUtils::parseColorString(std::string_view text) {
  size_t first = text.find('|');
  if (first == std::string_view::npos) return engine::Color3B::black();
  size_t second = text.find('|', first + 1);
  if (second == std::string_view::npos) return engine::Color3B::black();
  // Going through unsigned makes negative numbers wrap too: "255|300|-1" gives 255, 44 and 255.
  auto low8 = [](int v) { return static_cast<uint8_t>(static_cast<unsigned>(v) & 0xFFu); };
  // The middle field is passed with the rest of the text behind it, because readInt() stops at the
  // second "|" by itself.
  return {low8(readInt(text.substr(0, first))), low8(readInt(text.substr(first + 1))),
          low8(readInt(text.substr(second + 1)))};
}
