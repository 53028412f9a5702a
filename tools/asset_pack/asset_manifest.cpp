// Reading manifests: a line is split into words (a word in double quotes may hold spaces), the
// first word says what kind of asset the line describes.
#include "tools/asset_pack/asset_manifest.h"

#include <charconv>
#include <cmath>
#include <map>

namespace asset_pack {

namespace {

// Turns manifest text into entries, one line at a time. readManifest cuts out a line, splitWords
// breaks it up, and readEntry checks the words by kind and fills the matching recipe. The last two
// return false with a bare reason; readManifest puts the manifest name and line number in front
// and carries on, so one run reports all the bad lines. mergeRepeatedPaths is a separate, later
// step over the collected list, which lets it find repeats between manifests that were appended to
// the same vector.
struct Word {
  std::string text;
  bool quoted = false;
};

bool isBlank(char c) {
  // Counting '\r' as blank keeps the carriage return of a CRLF line out of its last word.
  return c == ' ' || c == '\t' || c == '\r';
}

/// Splits a line into words; false (with the reason) for an unterminated quote.
bool splitWords(std::string_view line, std::vector<Word>* words, std::string* reason) {
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i]))
      ++i;
    // Only trailing blanks were left, so no empty word is added.
    if (i >= line.size()) break;
    Word word;
    // A quote is special only at the start of a word; in ab"c it is an ordinary character.
    if (line[i] == '"') {
      // There is no escape character: the next quote closes the word, and "" gives an empty one.
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        *reason = "a quoted word has no closing '\"'";
        return false;
      }
      word.text = std::string(line.substr(i + 1, close - i - 1));
      word.quoted = true;
      i = close + 1;
      // Without this check, "a"b would silently become two words.
      if (i < line.size() && !isBlank(line[i])) {
        *reason = "a closing '\"' must be followed by a space";
        return false;
      }
    } else {
      size_t end = i;
      while (end < line.size() && !isBlank(line[end]))
        ++end;
      word.text = std::string(line.substr(i, end - i));
      i = end;
    }
    words->push_back(std::move(word));
  }
  return true;
}

bool parseInt(std::string_view text, int* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  // Requiring the whole text to be used refuses "12px"; a number too large for int fails through
  // ec. A minus sign is accepted here, so callers check the range.
  return ec == std::errc() && ptr == end;
}

bool parseNumber(std::string_view text, double* out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  // The fixed format takes no exponent: "1e3" stops at the 'e' and fails the end test.
  auto [ptr, ec] = std::from_chars(text.data(), end, *out, std::chars_format::fixed);
  // from_chars accepts "nan" and "inf". A NaN must stop here, since it compares false with both
  // limits and would pass the callers' range checks.
  return ec == std::errc() && ptr == end && std::isfinite(*out);
}

bool parseSize(std::string_view text, int* width, int* height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  // Only the first x splits: "64x32" gives 64 and 32, while "64x32x8" leaves "32x8", which
  // parseInt refuses.
  return parseInt(text.substr(0, x), width) && parseInt(text.substr(x + 1), height);
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseColor(std::string_view text, Rgba* out) {
  // These two lengths leave whole pairs of digits after the '#', so text[i + 1] below stays in
  // range.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts opaque and keeps that value when only six digits are given.
  uint8_t channels[4] = {0, 0, 0, 255};
  for (size_t i = 1; i < text.size(); i += 2) {
    int hi = hexDigit(text[i]);
    int lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    // Positions 1, 3, 5 and 7 map to channels 0 to 3. "#FF8000" gives 15 * 16 + 15 = 255, 8 * 16 +
    // 0 = 128, 0, and alpha 255.
    channels[(i - 1) / 2] = static_cast<uint8_t>(hi * 16 + lo);
  }
  *out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

bool parseShape(std::string_view text, Shape* out) {
  if (text == "rect" || text == "rectangle") {
    *out = Shape::Rectangle;
  } else if (text == "roundrect" || text == "rounded") {
    *out = Shape::RoundedRectangle;
  } else if (text == "ellipse" || text == "circle") {
    *out = Shape::Ellipse;
  } else if (text == "frame") {
    *out = Shape::Frame;
  } else {
    return false;
  }
  return true;
}

bool hasSuffix(std::string_view text, std::initializer_list<std::string_view> suffixes) {
  for (std::string_view s : suffixes) {
    // The size test must come first, or the subtraction would wrap round for a short text. Case
    // matters, so ".PNG" does not match ".png".
    if (text.size() >= s.size() && text.substr(text.size() - s.size()) == s) return true;
  }
  return false;
}

/// Reads the words of one line into `entry`; the reason when the line is bad.
bool readEntry(const std::vector<Word>& words, AssetEntry* entry, std::string* reason) {
  // Needs at least one word; readManifest ensures it by skipping blank lines.
  const std::string& kind = words[0].text;
  // Both helpers count the kind and the path as words, and set the reason themselves.
  auto need = [&](size_t count, const char* usage) {
    if (words.size() >= count) return true;
    *reason = std::string("'") + kind + "' needs " + usage;
    return false;
  };
  auto tooMany = [&](size_t count, const char* usage) {
    if (words.size() <= count) return false;
    *reason = std::string("'") + kind + "' takes only " + usage;
    return true;
  };
  if (kind != "image" && kind != "sound" && kind != "music" && kind != "font") {
    *reason = "unknown kind '" + kind + "' (image, sound, music or font)";
    return false;
  }
  if (!need(2, "a path")) return false;
  entry->path = words[1].text;
  if (!isSafeRelativePath(entry->path)) {
    *reason = "path '" + entry->path + "' must be relative, inside the pack, without '..'";
    return false;
  }

  if (kind == "image") {
    entry->kind = AssetEntry::Kind::Image;
    // The words are indexed below, so the count has to be checked first. There is no upper limit,
    // because the rest of the line is the label.
    if (!need(5, "PATH WIDTHxHEIGHT SHAPE #RRGGBB[AA] [LABEL...]")) return false;
    if (!hasSuffix(entry->path, {".png", ".jpg", ".jpeg"})) {
      *reason = "image path '" + entry->path + "' must end in .png, .jpg or .jpeg";
      return false;
    }
    ImageRecipe& image = entry->image;
    if (!parseSize(words[2].text, &image.width, &image.height)) {
      *reason = "size '" + words[2].text + "' is not WIDTHxHEIGHT";
      return false;
    }
    if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide ||
        image.height > kMaxImageSide) {
      *reason = "size '" + words[2].text + "' must be 1 to " + std::to_string(kMaxImageSide) +
                " pixels a side";
      return false;
    }
    if (!parseShape(words[3].text, &image.shape)) {
      *reason = "shape '" + words[3].text + "' is not rect, roundrect, ellipse or frame";
      return false;
    }
    if (!parseColor(words[4].text, &image.color)) {
      *reason = "colour '" + words[4].text + "' is not #RRGGBB or #RRGGBBAA";
      return false;
    }
    for (size_t i = 5; i < words.size(); ++i) {
      // Unquoted words are joined by single spaces whatever blanks stood between them; a quoted
      // word keeps its inner spacing.
      if (!image.label.empty()) image.label += ' ';
      image.label += words[i].text;
    }
    return true;
  }

  if (kind == "sound" || kind == "music") {
    entry->kind = kind == "sound" ? AssetEntry::Kind::Sound : AssetEntry::Kind::Music;
    if (!need(4, "PATH SECONDS HZ") || tooMany(4, "PATH SECONDS HZ")) return false;
    if (!hasSuffix(entry->path, {".mp3", ".wav", ".ogg"})) {
      *reason = "sound path '" + entry->path + "' must end in .mp3, .wav or .ogg";
      return false;
    }
    SoundRecipe& sound = entry->sound;
    if (!parseNumber(words[2].text, &sound.seconds) || sound.seconds < kMinSeconds ||
        sound.seconds > kMaxSeconds) {
      *reason = "length '" + words[2].text + "' must be a number of seconds from 0.01 to 30";
      return false;
    }
    if (!parseNumber(words[3].text, &sound.hertz) || sound.hertz < kMinHertz ||
        sound.hertz > kMaxHertz) {
      *reason = "pitch '" + words[3].text + "' must be a number of hertz from 20 to 20000";
      return false;
    }
    return true;
  }

  // Only "font" is left, as unknown kinds were refused at the top.
  entry->kind = AssetEntry::Kind::Font;
  if (!need(3, "PATH FACE") || tooMany(3, "PATH FACE")) return false;
  if (!hasSuffix(entry->path, {".ttf", ".TTF"})) {
    *reason = "font path '" + entry->path + "' must end in .ttf";
    return false;
  }
  entry->font.face = words[2].text;
  // The face is joined to the font folder, so it has to be a bare file name with no folder part.
  if (entry->font.face.find('/') != std::string::npos || !hasSuffix(entry->font.face, {".ttf"}) ||
      !isSafeRelativePath(entry->font.face)) {
    *reason = "face '" + entry->font.face + "' must be a .ttf file name of the DejaVu folder";
    return false;
  }
  return true;
}

}  // namespace

bool AssetEntry::sameContentAs(const AssetEntry& other) const {
  if (kind != other.kind || path != other.path) return false;
  // Only the recipe belonging to the kind is compared; readEntry leaves the others at their
  // defaults.
  switch (kind) {
    case Kind::Image:
      return image == other.image;
    case Kind::Sound:
    case Kind::Music:
      return sound == other.sound;
    case Kind::Font:
      return font == other.font;
  }
  return false;
}

bool isSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  for (char c : path) {
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and count
    // as control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\') return false;
  }
  size_t start = 0;
  // With <=, a trailing slash yields one last empty part, so "a/" is refused.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(
        start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // A leading dot is not an extension: ".list" stays whole, while "a.b.png" gives "a.b".
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

bool readManifest(std::string_view text, const std::string& name, std::vector<AssetEntry>* entries,
                  std::vector<std::string>* errors) {
  bool ok = true;
  int lineNumber = 0;
  size_t start = 0;
  // With <, a final newline does not start another line.
  while (start < text.size()) {
    size_t newline = text.find('\n', start);
    std::string_view line = text.substr(
        start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    start = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    std::string where = name + ": line " + std::to_string(lineNumber) + ": ";
    // Tested before comments are skipped, so a NUL in a comment is an error too.
    if (line.find('\0') != std::string_view::npos) {
      errors->push_back(where + "holds a NUL byte");
      ok = false;
      continue;
    }
    size_t first = 0;
    while (first < line.size() && isBlank(line[first]))
      ++first;
    // '#' starts a comment only as the first character after blanks, which leaves colours later in
    // a line alone.
    if (first == line.size() || line[first] == '#') continue;  // blank or comment
    std::vector<Word> words;
    std::string reason;
    AssetEntry entry;
    if (!splitWords(line, &words, &reason) || !readEntry(words, &entry, &reason)) {
      errors->push_back(where + reason);
      ok = false;
      continue;
    }
    entry.origin = name + ":" + std::to_string(lineNumber);
    entries->push_back(std::move(entry));
  }
  return ok;
}

bool mergeRepeatedPaths(std::vector<AssetEntry>* entries, std::vector<std::string>* errors) {
  bool ok = true;
  std::map<std::string, size_t> firstByPath;
  std::vector<AssetEntry> kept;
  kept.reserve(entries->size());
  for (AssetEntry& entry : *entries) {
    // emplace leaves an existing key alone, so `it` then points to the first entry's index. For a
    // new path, kept.size() is the index the entry is about to take.
    auto [it, isNew] = firstByPath.emplace(entry.path, kept.size());
    if (isNew) {
      kept.push_back(std::move(entry));
      continue;
    }
    const AssetEntry& first = kept[it->second];
    // The paths are equal here, so kind and recipe decide. On a conflict the first description
    // stays and the later one is dropped.
    if (!first.sameContentAs(entry)) {
      errors->push_back(entry.origin + ": " + entry.path + " is already described differently at " +
                        first.origin);
      ok = false;
    }
  }
  *entries = std::move(kept);
  return ok;
}

}  // namespace asset_pack
