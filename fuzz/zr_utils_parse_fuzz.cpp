// The text parsers of ZRUtils (lists, positions, colours, splitting and replacing, file-name
// rules) and the build-settings reader, on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/utils/build_settings.h"
#include "framework/utils/zr_utils.h"

// Passes one text through the parsers in turn, first whole, then cut into a short head that serves
// as separator or pattern and a body it is applied to. Only two results are checked: the number
// list and the split fields.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string_view view(text);

  std::vector<int> numbers;
  ZRUtils::parseIntString(view, numbers);
  // Text without a single digit must still give at least one number; only empty text may give
  // none.
  if (!text.empty() && numbers.empty()) __builtin_trap();
  float x = 0, y = 0;
  ZRUtils::parsePositionString(view, &x, &y);
  ZRUtils::parsePositionCString(text.c_str(), &x, &y);
  (void)ZRUtils::parseColorString(view);

  // The first bytes choose separators and patterns, the rest is the text.
  std::string_view head = view.substr(0, std::min<size_t>(3, view.size()));
  // For "ab,1" the head is "ab," and the body "1"; texts of up to three bytes leave the body
  // empty.
  std::string_view body = view.substr(head.size());
  std::vector<std::string> fields;
  ZRUtils::split(body, head, fields);
  if (fields.empty()) __builtin_trap();
  std::string replaced(body);
  ZRUtils::replaceAll(&replaced, head.substr(0, 1), head);
  ZRUtils::replace(&replaced, head, "");
  std::string mark(head.substr(0, std::min<size_t>(2, head.size())));
  std::string path(body);
  (void)ZRUtils::removeFileSuffix(path, mark);
  (void)ZRUtils::addFileSuffix(path, mark, "hd");
  (void)ZRUtils::getFileNameNo(path);
  (void)ZRUtils::getFilePath(path);
  (void)ZRUtils::endWith(body, head);
  // The signed byte runs from -128 to 127, so negative numbers are tried too, down to -128000.
  int digits = head.empty() ? 0 : static_cast<signed char>(head[0]);
  (void)ZRUtils::createFileName(path, digits * 1000, digits, nullptr);
  (void)ZRUtils::stringAddInt(std::string_view("n"), digits, digits);

  BuildSettings::shared().loadFromText(view, "fuzz");
  (void)BuildSettings::shared().moreGamesKey();
  return 0;
}
