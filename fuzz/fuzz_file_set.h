// A set of named files made from one fuzz input, for the targets whose readers open files named
// by other files. The input is split at lines "==> NAME": each starts a file of that name (up to
// the next such line); text before the first one is the file `firstName`. The files are
// written to a folder in memory (/dev/shm when there is one), emptied for every input, which
// is the only search path of the file utilities.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/file_utils.h"

namespace fuzzing {

class FileSet {
 public:
  /// Most files and bytes per file taken from one input.
  static constexpr size_t kMaxFiles = 16;
  static constexpr size_t kMaxFileSize = 256 * 1024;

  /// The process's folder, made on first use and put on the search path.
  static FileSet& shared() {
    static FileSet set;
    return set;
  }

  /// Empties the folder and writes the files of `input`; returns their names.
  std::vector<std::string> replace(std::string_view input, const std::string& firstName) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_, ignored);
    engine::FileUtils::shared().purgeCachedEntries();
    constexpr std::string_view kMark = "==> ";
    std::vector<std::string> names;
    std::string name = firstName;
    std::string_view rest = input;
    bool atMark = rest.substr(0, kMark.size()) == kMark;
    for (size_t files = 0; files < kMaxFiles; ++files) {
      if (atMark) {
        size_t nameEnd = rest.find('\n');
        if (nameEnd == std::string_view::npos) break;
        name = std::string(rest.substr(kMark.size(), nameEnd - kMark.size()));
        rest = rest.substr(nameEnd + 1);
      }
      // The file runs to the next line that starts with the mark, or to the end.
      size_t next = rest.find("\n==> ");
      write(name, rest.substr(0, next), &names);
      if (next == std::string_view::npos) break;
      rest = rest.substr(next + 1);
      atMark = true;
    }
    return names;
  }

  /// Empties the folder and writes `content` whole as the one file `name`; returns its path.
  std::string replaceWithOne(const std::string& name, std::string_view content) {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::create_directories(folder_, ignored);
    engine::FileUtils::shared().purgeCachedEntries();
    std::vector<std::string> names;
    write(name, content, &names);
    return folder_ + name;
  }

  /// The folder's path, with a trailing "/".
  const std::string& folder() const { return folder_; }

 private:
  FileSet() {
    std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    folder_ = (base / ("whelpwise_fuzz_" + std::to_string(::getpid()))).string() + "/";
    engine::FileUtils::shared().setSearchPaths({folder_});
  }

  // A name that stays inside the folder: letters, digits, "_", "-", "." and "/" between parts.
  static bool isUsableName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.front() == '/' || name.back() == '/') return false;
    if (name.find("..") != std::string::npos || name.find("//") != std::string::npos) return false;
    for (char c : name) {
      bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_' || c == '-' || c == '.' || c == '/';
      if (!plain) return false;
    }
    return true;
  }

  void write(const std::string& name, std::string_view content, std::vector<std::string>* names) {
    if (!isUsableName(name) || content.size() > kMaxFileSize) return;
    std::filesystem::path path = folder_ + name;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream(path, std::ios::binary)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    names->push_back(name);
  }

  std::string folder_;
};

}  // namespace fuzzing
