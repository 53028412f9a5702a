// File names, suffix rules and folders: the writable folder, copies and removals, and
// folder listings (read directly in the application's own storage, asked of the host
// elsewhere).
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/platform/errno_text.h"
#include "engine/platform/file_utils.h"
#include "framework/utils/bridge_host.h"
#include "framework/utils/zr_utils.h"
#include "framework/utils/zr_utils_internal.h"

using zr_utils_detail::padNumber;

namespace {

/// A name the host listed that may be joined to a folder: not empty, no folder of its own,
/// no way out of the folder, no NUL that would cut it short past its suffix.
bool isPlainFileName(std::string_view name) {
  // The ".." test matches anywhere in the name, so "a..b.png" is refused just like "../b.png". The
  // caller skips a refused name and goes on with the rest.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find("..") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

bool ZRUtils::fileExists(const std::string& path) {
  return engine::FileUtils::shared().isFileExist(path);
}

std::vector<std::string> ZRUtils::createFileList(const std::string& prefix, int count, int first,
                                                 int digits) {
  std::vector<std::string> list;
  // A negative count must leave before the reserve: cast to size_t it would become a huge number
  // and reserve would throw.
  if (count <= 0) return list;
  list.reserve(static_cast<size_t>(count));
  // With prefix "a", count 3, first 8 and digits 2 the names are "a08.png", "a09.png" and
  // "a10.png".
  for (int i = 0; i < count; ++i)
    list.push_back(prefix + padNumber(first + i, digits) + ".png");
  return list;
}

void ZRUtils::deleteFileList(std::vector<std::string>& list) {
  list.clear();
}

std::string ZRUtils::createFileName(const std::string& prefix, int number, int digits,
                                    const char* suffix) {
  return prefix + padNumber(number, digits) + (suffix != nullptr ? suffix : ".png");
}

std::string ZRUtils::createFileNameSuffix(const std::string& prefix, int a, int b, int digits) {
  return prefix + padNumber(a, digits) + "-" + padNumber(b, digits) + ".png";
}

std::string ZRUtils::removeFileSuffix(const std::string& path, const std::string& mark) {
  size_t at = path.rfind(mark);
  size_t dot = path.rfind('.');
  // Both marks are needed: without a "." even a path that holds the mark comes back unchanged.
  if (at == std::string::npos || dot == std::string::npos) return path;
  // A "/" after the mark means the mark belongs to a folder name, so "a-hd/b.png" keeps its "-hd".
  if (path.find('/', at + mark.size()) != std::string::npos) return path;
  std::string out = path;
  // "ui/btn-hd.png" with mark "-hd" has the mark at 6 and the dot at 9, so three characters go and
  // "ui/btn.png" remains. In "a.b-hd" the dot comes before the mark, so everything from the mark
  // on goes and "a.b" remains.
  if (dot > at) {
    out.erase(at, dot - at);
  } else {
    out.erase(at);
  }
  return out;
}

std::string ZRUtils::addFileSuffix(const std::string& path, const std::string& mark,
                                   const std::string& extra) {
  // Removing first makes the call replace an older suffix instead of stacking a second one:
  // "btn-v1.png" with mark "-v" and extra "2" becomes "btn.png", then "btn-v2.png".
  std::string out = removeFileSuffix(path, mark);
  size_t dot = out.rfind('.');
  if (dot == std::string::npos) return out;
  out.insert(dot, mark + extra);
  return out;
}

std::string ZRUtils::addFileSuffix(const std::string& path, const std::string& mark, int number) {
  return addFileSuffix(path, mark, std::to_string(number));
}

std::string ZRUtils::getFilePath(const std::string& path) {
  size_t slash = path.rfind('/');
  // This result and that of getFileName always join back to the original path, with or without a
  // "/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ZRUtils::getFileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int ZRUtils::getFileNameNo(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // A "." only in a folder name is no extension of the file.
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return -1;
  // "levels/12.png" has its slash at 6 and its dot at 9, so the two characters "12" are read. The
  // test above keeps the length from wrapping below zero.
  return zr_utils_detail::readInt(std::string_view(path).substr(slash + 1, dot - slash - 1));
}

std::string ZRUtils::getWritableFolderPath(const std::string& sub) {
  std::string path = engine::FileUtils::shared().getWritablePath();
  size_t start = 0;
  // Each turn takes one part with its "/", so "saves/slot/pic" yields the folders "saves/" and
  // "saves/slot/" while "pic" is ignored. A folder name must therefore end with "/" to count.
  for (size_t slash = sub.find('/'); slash != std::string::npos; slash = sub.find('/', start)) {
    path.append(sub, start, slash - start + 1);
    start = slash + 1;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) continue;
    // mkdir creates one level only, which is why parents are made first. EEXIST is no failure: the
    // folder may have appeared since the stat. Other failures are only logged, and the path is
    // returned all the same.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
      engine::logWarning("getWritableFolderPath %s: %s", path.c_str(),
                         engine::errnoText(errno).c_str());
  }
  return path;
}

std::string ZRUtils::getCachesFolderPath(const std::string& sub) {
  // Caches and writable files share one folder, so equal names under both mean the same file.
  return getWritableFolderPath(sub);
}

int ZRUtils::deleteFile(const std::string& path) {
  return std::remove(path.c_str());
}

bool ZRUtils::copyFile(const std::string& source, const std::string& target) {
  FILE* in = std::fopen(source.c_str(), "rb");
  if (in == nullptr) {
    engine::logWarning("copyFile %s: %s", source.c_str(), engine::errnoText(errno).c_str());
    return false;
  }
  // The target is opened only after the source, because "wb" truncates it: a missing source leaves
  // an existing target untouched.
  FILE* out = std::fopen(target.c_str(), "wb");
  if (out == nullptr) {
    engine::logWarning("copyFile %s: %s", target.c_str(), engine::errnoText(errno).c_str());
    std::fclose(in);
    return false;
  }
  char buffer[64 * 1024];
  bool ok = true;
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    // A short write, for instance on a full disk, ends the copy at once; the files are still
    // closed below.
    if (std::fwrite(buffer, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  // fread returns 0 both at the end of the file and on an error, and only ferror tells them apart.
  if (std::ferror(in)) ok = false;
  // fclose writes out what is still buffered, so a write error may show up only here. After a
  // false result the target may hold just part of the data.
  if (std::fclose(out) != 0) ok = false;
  std::fclose(in);
  if (!ok) engine::logWarning("copyFile %s: %s", target.c_str(), "the copy failed");
  return ok;
}

std::string zr_utils_detail::hostFolderProblem(const std::string& folder) {
  // The result is the end of a sentence about the folder, or the empty string when no rule is
  // broken.
  if (folder.find('\0') != std::string::npos) return "holds a NUL byte";
  if (!engine::FileUtils::isAbsolutePath(folder)) return "is not an absolute path";
  std::string_view rest(folder);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    // Only a whole part equal to ".." counts, so "/a..b" passes and "/a/../b" does not. For the
    // last part slash is npos and substr takes all that is left.
    if (rest.substr(0, slash) == "..") return "has a \"..\" part";
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
  }
  if (engine::FileUtils::normalisePath(folder) == "/") return "is the root of the file system";
  return "";
}

void zr_utils_detail::appendFolderFiles(const std::string& folder, const std::string& suffix,
                                        std::vector<std::string>& list) {
  engine::FileUtils& files = engine::FileUtils::shared();
  for (const std::string& name : files.listFiles(folder)) {
    // The leading dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name[0] == '.') continue;
    std::string full = folder + "/" + name;
    // A folder can be named "x.png" too, so the suffix alone would not keep folders out of the
    // list.
    if (files.isDirectoryExist(full)) continue;
    if (name.ends_with(suffix)) list.push_back(full);
  }
}

void ZRUtils::getFolderFiles(const std::string& folder, std::vector<std::string>& list,
                             const std::string& suffix, int order) {
  if (startWith(folder, "/data/data/")) {
    // The application's own storage is read directly.
    zr_utils_detail::appendFolderFiles(folder, suffix, list);
  } else {
    // The host gets "folder|suffix" and its names are read up to a closing "|": "a.png|b.png|"
    // gives two, and text after the last "|" is ignored. An unreachable host answers with the
    // empty string, which adds nothing.
    std::string answer = callaction_retstr(ZRActionListFolder, folder + "|" + suffix);
    size_t start = 0;
    size_t dropped = 0;
    for (size_t bar = answer.find('|'); bar != std::string::npos; bar = answer.find('|', start)) {
      std::string_view name = std::string_view(answer).substr(start, bar - start);
      start = bar + 1;
      if (!isPlainFileName(name)) {
        ++dropped;
        continue;
      }
      list.push_back(folder + "/" + std::string(name));
    }
    // One warning covers the whole listing, however many names were dropped.
    if (dropped > 0)
      engine::logWarning("getFolderFiles %s: names dropped (empty, leaving the folder, a NUL) %d",
                         folder.c_str(), static_cast<int>(dropped));
  }
  if (order == 1) {
    std::sort(list.begin(), list.end());
  } else if (order == 2) {
    // This turns the present order round; it is no descending sort.
    std::reverse(list.begin(), list.end());
  }
}
