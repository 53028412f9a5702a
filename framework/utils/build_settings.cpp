// Reading the build settings. Every log line names the file, the line or the key, never a
// value: keys and ad unit identifiers must not end up in logs.
#include "framework/utils/build_settings.h"

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace {

// Reads key=value lines into a map and answers lookups from it. A lookup tries an environment
// variable derived from the key first, then the map, loading the default file if nothing has been
// loaded yet. Loading from a file starts with an empty map, while loading from text adds to what
// is there, later values replacing earlier ones.
std::string_view trim(std::string_view text) {
  const char* blanks = " \t\r\n";
  size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(blanks);
  return text.substr(begin, end - begin + 1);
}

}  // namespace

BuildSettings& BuildSettings::shared() {
  static BuildSettings* settings = new BuildSettings;  // lives for the process
  return *settings;
}

bool BuildSettings::load(const std::string& file) {
  values_.clear();
  // Set before the file is looked for, so after a failed load the lookups do not search for it
  // again each time.
  isLoaded_ = true;
  std::string text;
  engine::FileUtils& files = engine::FileUtils::shared();
  if (files.fullPathForFilename(file).empty()) {
    engine::logWarning("build settings %s: %s", file.c_str(), "not found");
    return false;
  }
  if (!files.readFile(file, &text)) return false;  // logged by the reader
  loadFromText(text, file);
  return true;
}

void BuildSettings::loadFromText(std::string_view text, const std::string& name) {
  isLoaded_ = true;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = trim(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    ++lineNumber;
    // Going one past the end stops the loop, since a start equal to the size still gives one last,
    // empty line: "a=1\n" is read as two lines.
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
    if (line.empty() || line[0] == '#') continue;
    size_t equals = line.find('=');
    std::string_view key = equals == std::string_view::npos ? line : trim(line.substr(0, equals));
    if (equals == std::string_view::npos || key.empty()) {
      engine::logWarning("build settings %s: line %d is not key=value", name.c_str(), lineNumber);
      continue;
    }
    // Just the first equals sign splits, so a=b=c stores b=c under a. An empty value is stored
    // too.
    values_[std::string(key)] = std::string(trim(line.substr(equals + 1)));
  }
  // A malformed key is warned about but stays stored.
  auto key = values_.find(kMoreGamesKey);
  if (key != values_.end() && !isWellFormedMoreGamesKey(key->second))
    engine::logWarning("build settings %s: %s", name.c_str(),
                       "more_games_key is not 14 upper-case letters and digits");
}

void BuildSettings::clear() {
  values_.clear();
  isLoaded_ = false;
}

void BuildSettings::loadIfNeeded() const {
  if (isLoaded_) return;
  const_cast<BuildSettings*>(this)->load(kDefaultFile);
}

std::string BuildSettings::get(std::string_view key) const {
  // A variable that is set but empty still wins, and the file is then not loaded.
  if (const char* overridden = std::getenv(environmentName(key).c_str())) return overridden;
  loadIfNeeded();
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

std::string BuildSettings::environmentName(std::string_view key) {
  std::string name = "WHELPWISE_";
  for (char c : key) {
    if (c >= 'a' && c <= 'z') {
      name += static_cast<char>(c - 'a' + 'A');
    } else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      name += c;
    } else {
      // Different keys can share a variable: a.b and a_b both end in A_B.
      name += '_';
    }
  }
  return name;
}

bool BuildSettings::isWellFormedMoreGamesKey(std::string_view key) {
  if (key.size() != 14) return false;
  for (char c : key)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
