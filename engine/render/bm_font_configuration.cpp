// The AngelCode text .fnt reader: a line is a tag followed by key=value pairs,
// values optionally in double quotes. Every number is checked before use.
#include "engine/render/bm_font_configuration.h"

#include <charconv>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {

// Turns the text of a .fnt file into tables of pages, glyphs and kerning pairs. readFile locates
// and loads the file, parse walks it line by line, and splitLine cuts a line into a tag and pairs
// whose numbers pass through toInt. The pairs are views into the text, so strings that must
// outlive parsing are copied. The "common" line has to come before "page" and "char" lines,
// because it sets the page count they are checked against. On failure the output is left at its
// defaults.
struct Pair {
  std::string_view key;
  std::string_view value;
};

// Counting '\r' as blank drops the carriage return of a CRLF line ending, which would otherwise
// stick to the last unquoted value and make toInt reject it.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into its tag and key=value pairs.
std::string_view splitLine(std::string_view line, std::vector<Pair>* pairs) {
  pairs->clear();
  size_t i = 0, n = line.size();
  while (i < n && isBlank(line[i]))
    ++i;
  size_t tagStart = i;
  while (i < n && !isBlank(line[i]))
    ++i;
  std::string_view tag = line.substr(tagStart, i - tagStart);
  // For example, `page id=0 file="my font.png"` gives the tag "page" and the pairs id → 0 and file
  // → my font.png, without the quotes.
  while (i < n) {
    while (i < n && isBlank(line[i]))
      ++i;
    size_t keyStart = i;
    while (i < n && line[i] != '=' && !isBlank(line[i]))
      ++i;
    std::string_view key = line.substr(keyStart, i - keyStart);
    if (i >= n || line[i] != '=') {
      // A word without a value: skip it.
      continue;
    }
    ++i;  // '='
    std::string_view value;
    // Quotes let a value contain blanks. There are no escapes, and a quote left open runs to the
    // end of the line.
    if (i < n && line[i] == '"') {
      size_t start = ++i;
      while (i < n && line[i] != '"')
        ++i;
      value = line.substr(start, i - start);
      if (i < n) ++i;
    } else {
      size_t start = i;
      while (i < n && !isBlank(line[i]))
        ++i;
      value = line.substr(start, i - start);
    }
    // A stray '=' with nothing before it yields an empty key; its value has been consumed, so the
    // scan moves on, but no pair is stored.
    if (!key.empty()) pairs->push_back({key, value});
  }
  return tag;
}

// A whole decimal number within +-kLimit; false otherwise.
bool toInt(std::string_view text, int* out) {
  // 16777216, low enough that adding two accepted numbers, as the rectangle check in parse does,
  // cannot overflow an int.
  constexpr long kLimit = 1L << 24;
  long v = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // std::from_chars does not accept a leading plus sign, so it is skipped here.
  if (first != last && *first == '+') ++first;
  auto [end, ec] = std::from_chars(first, last, v);
  // Requiring the scan to reach the end rejects text such as "12px"; an empty value fails through
  // the error code.
  if (ec != std::errc() || end != last || v < -kLimit || v > kLimit) return false;
  *out = static_cast<int>(v);
  return true;
}

// The first of several equal keys wins. The result points into `pairs`, so it is valid only until
// splitLine refills that vector.
const std::string_view* find(const std::vector<Pair>& pairs, std::string_view key) {
  for (const Pair& p : pairs)
    if (p.key == key) return &p.value;
  return nullptr;
}

// Reads an integer member; a missing one keeps `fallback`, a malformed one fails.
bool intMember(const std::vector<Pair>& pairs, std::string_view key, int fallback, int* out) {
  const std::string_view* v = find(pairs, key);
  if (v == nullptr) {
    *out = fallback;
    return true;
  }
  return toInt(*v, out);
}

// Keeps the slash so that a file name can be appended directly: "fonts/a.fnt" gives "fonts/", and
// a path without a slash gives an empty string.
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

const BMFontConfiguration::Char* BMFontConfiguration::findChar(uint32_t id) const {
  auto it = chars.find(id);
  return it == chars.end() ? nullptr : &it->second;
}

int BMFontConfiguration::kerning(uint32_t first, uint32_t second) const {
  if (kernings.empty()) return 0;
  // The first code point fills the upper 32 bits and the second the lower, so the pairs 65, 86 and
  // 86, 65 have different keys. parse must build its keys the same way.
  auto it = kernings.find((static_cast<uint64_t>(first) << 32) | second);
  return it == kernings.end() ? 0 : it->second;
}

bool BMFontConfiguration::parse(std::string_view text, const std::string& name,
                                BMFontConfiguration* out) {
  *out = BMFontConfiguration{};
  auto fail = [&](const char* why, int line) {
    if (line > 0)
      logWarning("BMFont: %s: line %d: %s", name.c_str(), line, why);
    else
      logWarning("BMFont: %s: %s", name.c_str(), why);
    *out = BMFontConfiguration{};
    return false;
  };
  if (text.size() >= 3 && text.substr(0, 3) == "BMF")
    return fail("binary .fnt files are not supported (export the text format)", 0);

  bool sawCommon = false;
  int pageCount = 0;
  std::vector<Pair> pairs;
  size_t pos = 0;
  int lineNumber = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // The last line may lack a newline; `pos` then ends up past the text and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    std::string_view tag = splitLine(line, &pairs);
    if (tag.empty()) continue;

    if (tag == "info") {
      if (const std::string_view* face = find(pairs, "face")) out->face = std::string(*face);
      int size = 0;
      if (!intMember(pairs, "size", 0, &size))
        return fail("the font size is not a number", lineNumber);
      out->fontSize = size < 0 ? -size : size;  // negative sizes mean "match char height"
    } else if (tag == "common") {
      // A second one would change the pages under the glyphs already read.
      if (sawCommon) return fail("the file has more than one \"common\" line", lineNumber);
      int lineHeight = 0, base = 0, w = 0, h = 0, pages = 1;
      if (!intMember(pairs, "lineHeight", 0, &lineHeight) || !intMember(pairs, "base", 0, &base) ||
          !intMember(pairs, "scaleW", 0, &w) || !intMember(pairs, "scaleH", 0, &h) ||
          !intMember(pairs, "pages", 1, &pages))
        return fail("a number of the \"common\" line is malformed", lineNumber);
      if (lineHeight <= 0 || lineHeight > kMaxPixels)
        return fail("the line height is missing or out of range", lineNumber);
      if (w < 0 || h < 0 || w > kMaxPixels || h > kMaxPixels)
        return fail("the page size is out of range", lineNumber);
      if (pages < 1 || pages > kMaxPages) return fail("the page count is out of range", lineNumber);
      out->lineHeight = lineHeight;
      out->base = base;
      out->scaleW = w;
      out->scaleH = h;
      pageCount = pages;
      // The empty names mark pages not yet described; the check after the loop fails if one is
      // still empty.
      out->pageFiles.assign(static_cast<size_t>(pages), std::string());
      sawCommon = true;
    } else if (tag == "page") {
      if (!sawCommon) return fail("a \"page\" line comes before the \"common\" line", lineNumber);
      int id = 0;
      const std::string_view* file = find(pairs, "file");
      // A missing id means page 0, which suits a font with a single page. A repeated id replaces
      // the earlier file name.
      if (!intMember(pairs, "id", 0, &id) || id < 0 || id >= pageCount)
        return fail("the page id is out of range", lineNumber);
      if (file == nullptr || file->empty()) return fail("the page has no file", lineNumber);
      out->pageFiles[static_cast<size_t>(id)] = std::string(*file);
    } else if (tag == "char") {
      if (!sawCommon) return fail("a \"char\" line comes before the \"common\" line", lineNumber);
      Char c;
      // With -1 as the fallback, a line without an id fails the range check below instead of
      // becoming character 0.
      int id = -1;
      if (!intMember(pairs, "id", -1, &id) || !intMember(pairs, "x", 0, &c.x) ||
          !intMember(pairs, "y", 0, &c.y) || !intMember(pairs, "width", 0, &c.width) ||
          !intMember(pairs, "height", 0, &c.height) ||
          !intMember(pairs, "xoffset", 0, &c.xOffset) ||
          !intMember(pairs, "yoffset", 0, &c.yOffset) ||
          !intMember(pairs, "xadvance", 0, &c.xAdvance) || !intMember(pairs, "page", 0, &c.page))
        return fail("a number of a \"char\" line is malformed", lineNumber);
      if (id < 0 || static_cast<uint32_t>(id) > kMaxCodePoint)
        return fail("a character id is out of range", lineNumber);
      if (c.page < 0 || c.page >= pageCount)
        return fail("a character's page is out of range", lineNumber);
      // Width and height are tested through the far edge: x 16000 with width 400 reaches 16400,
      // over the limit of 16384, although each number alone is within it.
      if (c.x < 0 || c.y < 0 || c.width < 0 || c.height < 0 || c.x + c.width > kMaxPixels ||
          c.y + c.height > kMaxPixels || c.xOffset < -kMaxPixels || c.xOffset > kMaxPixels ||
          c.yOffset < -kMaxPixels || c.yOffset > kMaxPixels || c.xAdvance < -kMaxPixels ||
          c.xAdvance > kMaxPixels)
        return fail("a character's rectangle or offsets are out of range", lineNumber);
      // Tested before the insertion, so once 65536 glyphs are stored even a repeated id fails;
      // below that, a repeat replaces the earlier glyph.
      if (out->chars.size() >= static_cast<size_t>(kMaxChars))
        return fail("the file has too many characters", lineNumber);
      c.id = static_cast<uint32_t>(id);
      out->chars[c.id] = c;
    } else if (tag == "kerning") {
      int first = -1, second = -1, amount = 0;
      if (!intMember(pairs, "first", -1, &first) || !intMember(pairs, "second", -1, &second) ||
          !intMember(pairs, "amount", 0, &amount))
        return fail("a number of a \"kerning\" line is malformed", lineNumber);
      // A missing code point is still -1 here, so its pair is dropped too. Malformed numbers, by
      // contrast, have already failed the whole file.
      if (first < 0 || second < 0 || static_cast<uint32_t>(first) > kMaxCodePoint ||
          static_cast<uint32_t>(second) > kMaxCodePoint || amount < -kMaxPixels ||
          amount > kMaxPixels)
        continue;  // a kerning pair out of range is dropped, the font still works
      // Once 262144 pairs are stored, later kerning lines are ignored without failing the font.
      if (out->kernings.size() < static_cast<size_t>(kMaxChars) * 4)
        out->kernings[(static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(second)] =
            amount;
    }
    // "chars count=", "kernings count=" and unknown tags carry nothing needed.
  }
  if (!sawCommon) return fail("there is no \"common\" line (not a text .fnt file)", 0);
  for (const std::string& page : out->pageFiles)
    if (page.empty()) return fail("a page named by \"common\" has no \"page\" line", 0);
  if (out->chars.empty()) return fail("the font has no characters", 0);
  return true;
}

bool BMFontConfiguration::readFile(const std::string& file, BMFontConfiguration* out) {
  *out = BMFontConfiguration{};
  FileUtils& files = FileUtils::shared();
  std::string path = files.fullPathForFilename(file);
  if (path.empty()) {
    logWarning("BMFont: %s: the file does not exist", file.c_str());
    return false;
  }
  std::string text;
  if (!files.readFile(path, &text)) return false;  // logged by the file utilities
  if (!parse(text, file, out)) return false;
  std::string folder = directoryOf(path);
  // Page names are relative to the .fnt file: "a_0.png" named by "fonts/a.fnt" becomes
  // "fonts/a_0.png". Absolute names stay as they are.
  for (std::string& page : out->pageFiles)
    if (!FileUtils::isAbsolutePath(page)) page = folder + page;
  return true;
}

}  // namespace engine
