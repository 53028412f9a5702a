// File lookup through the search paths and the asset root, whole-file reads, the writable
// folder and atomic writes, on POSIX calls.
#include "engine/platform/file_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "engine/base/log.h"
#include "engine/platform/errno_text.h"

namespace engine {

namespace {

// A name the system calls can take: an embedded NUL would silently cut the path short.
bool isUsablePath(const std::string& path) {
  return !path.empty() && path.find('\0') == std::string::npos;
}

std::string withTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultWritablePath() {
  // XDG asks that relative values of XDG_DATA_HOME be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return withTrailingSlash(dataHome) + "whelpwise/";
  std::string home;
  if (const char* env = std::getenv("HOME"); env != nullptr && env[0] == '/') {
    home = env;
  } else {
    struct passwd entry {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
      home = found->pw_dir;
    } else {
      home = "/tmp";
    }
  }
  return withTrailingSlash(home) + ".local/share/whelpwise/";
}

// The size limits of whole-file reads, bytes. Real assets stay far below them: the largest
// pictures of the game are a few megabytes, its layouts and skeletons a few hundred kilobytes.
constexpr size_t kMegabyte = size_t{1} << 20;
constexpr size_t kPictureLimit = 64 * kMegabyte;
constexpr size_t kLayoutLimit = 16 * kMegabyte;
constexpr size_t kSkeletonLimit = 32 * kMegabyte;
constexpr size_t kSoundLimit = 64 * kMegabyte;
constexpr size_t kStoreLimit = 64 * kMegabyte;
constexpr size_t kOtherLimit = 64 * kMegabyte;

// The system's fonts: the one folder outside the game's own that absolute names may name, for
// the font labels fall back to.
constexpr const char* kSystemFontFolder = "/usr/share/fonts/";

// The working folder, with a trailing "/"; "/" when it cannot be told.
std::string workingFolder() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return "/";
  return withTrailingSlash(buffer);
}

// A folder as an absolute, normalised prefix with a trailing "/" ("" when it cannot be one).
std::string folderPrefix(const std::string& folder, const std::string& working) {
  std::string absolute = FileUtils::isAbsolutePath(folder) ? folder : working + folder;
  std::optional<std::string> normal = FileUtils::normalisePath(absolute);
  return normal ? withTrailingSlash(*normal) : "";
}

// Flushes a folder's entry list, so that a rename inside it survives a power cut.
void syncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // Some file systems refuse fsync on folders; the rename itself has happened either way.
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

FileUtils::FileUtils() = default;

FileUtils& FileUtils::shared() {
  static FileUtils instance;
  return instance;
}

void FileUtils::resetShared() {
  shared().resetToDefaults();
}

void FileUtils::resetToDefaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_.clear();
  assetRoot_.clear();
  writablePath_.clear();
  writableReady_ = false;
  cache_.clear();
  ++generation_;
}

// ---- lookup ----

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  std::vector<std::string> stored;
  for (const std::string& path : paths) {
    if (!isUsablePath(path)) continue;
    std::string entry = withTrailingSlash(path);
    if (std::find(stored.begin(), stored.end(), entry) == stored.end()) stored.push_back(entry);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  searchPaths_ = std::move(stored);
  cache_.clear();
  ++generation_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  if (!isUsablePath(path)) return;
  std::string entry = withTrailingSlash(path);
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(searchPaths_.begin(), searchPaths_.end(), entry) != searchPaths_.end()) return;
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), entry);
  } else {
    searchPaths_.push_back(entry);
  }
  cache_.clear();
  ++generation_;
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return searchPaths_;
}

void FileUtils::setAssetRoot(const std::string& path) {
  std::string root = path.find('\0') == std::string::npos ? withTrailingSlash(path) : "";
  std::lock_guard<std::mutex> lock(mutex_);
  assetRoot_ = std::move(root);
  cache_.clear();
  ++generation_;
}

std::string FileUtils::getAssetRoot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return assetRoot_;
}

std::optional<std::string> FileUtils::normalisePath(const std::string& path) {
  const bool absolute = isAbsolutePath(path);
  std::vector<std::string_view> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string normal = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) normal += '/';
    normal += parts[i];
  }
  return normal;
}

bool FileUtils::isInsideKnownFolders(const std::string& path) const {
  std::vector<std::string> folders;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    folders = searchPaths_;
    folders.push_back(assetRoot_);  // "" stands for the working folder
    folders.push_back(writablePath_.empty() ? defaultWritablePath() : writablePath_);
  }
  folders.push_back(kSystemFontFolder);
  std::string working;                                   // asked for only when a folder is relative
  const std::string asFolder = withTrailingSlash(path);  // a folder itself is inside itself
  for (const std::string& folder : folders) {
    if (!isAbsolutePath(folder) && working.empty()) working = workingFolder();
    std::string prefix = folderPrefix(folder, working);
    if (!prefix.empty() && asFolder.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (!isUsablePath(name)) return "";
  std::optional<std::string> normal = normalisePath(name);
  if (normal && normal->empty()) return "";  // a folder, not a file
  if (!normal || (isAbsolutePath(*normal) && !isInsideKnownFolders(*normal))) {
    logWarningOnce("file:outside:" + name, "file %s: leaves the asset folders; not read",
                   name.c_str());
    return "";
  }
  if (isAbsolutePath(*normal)) return isRegularFile(*normal) ? *normal : "";
  return findInFolders(*normal);
}

std::string FileUtils::findInFolders(const std::string& name) const {
  std::vector<std::string> folders;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = cache_.find(name); it != cache_.end()) return it->second;
    folders = searchPaths_;
    // With no asset root the working folder stands in for it.
    folders.push_back(assetRoot_);
    generation = generation_;
  }
  // The file system is probed without the lock, so that workers do not queue behind each
  // other's disk reads; the generation check keeps a lookup that raced with a change of the
  // search order out of the cache.
  for (const std::string& folder : folders) {
    std::string candidate = folder + name;
    if (!isRegularFile(candidate)) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    if (generation == generation_) cache_.emplace(name, candidate);
    return candidate;
  }
  return "";
}

void FileUtils::purgeCachedEntries() {
  std::lock_guard<std::mutex> lock(mutex_);
  cache_.clear();
  // A lookup running now may have probed before the change that made the purge necessary.
  ++generation_;
}

bool FileUtils::isFileExist(const std::string& name) const {
  return !fullPathForFilename(name).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
  if (!isUsablePath(path)) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool FileUtils::isAbsolutePath(const std::string& path) {
  return !path.empty() && path[0] == '/';
}

// ---- reads ----

size_t FileUtils::sizeLimit(FileKind kind) {
  switch (kind) {
    case FileKind::Picture:
      return kPictureLimit;
    case FileKind::Layout:
      return kLayoutLimit;
    case FileKind::Skeleton:
      return kSkeletonLimit;
    case FileKind::Sound:
      return kSoundLimit;
    case FileKind::Store:
      return kStoreLimit;
    case FileKind::Other:
      break;
  }
  return kOtherLimit;
}

const char* FileUtils::kindName(FileKind kind) {
  switch (kind) {
    case FileKind::Picture:
      return "pictures";
    case FileKind::Layout:
      return "layouts";
    case FileKind::Skeleton:
      return "skeletons";
    case FileKind::Sound:
      return "sounds";
    case FileKind::Store:
      return "stores";
    case FileKind::Other:
      break;
  }
  return "files";
}

bool FileUtils::readWholeFile(const std::string& path, size_t limit, std::string* out,
                              std::string* error) {
  out->clear();
  auto tooLarge = [&](const char* what, uint64_t size) {
    out->clear();
    *error = what + std::to_string(size) + " bytes, more than the limit of " +
             std::to_string(limit) + " bytes";
    return false;
  };
  int fd = isUsablePath(path) ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    *error = "cannot open: " + errnoText(isUsablePath(path) ? errno : EINVAL);
    return false;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    // The size is checked before anything is read: a sparse file of gigabytes costs nothing.
    if (static_cast<uint64_t>(info.st_size) > limit) {
      ::close(fd);
      return tooLarge("", static_cast<uint64_t>(info.st_size));
    }
    out->reserve(static_cast<size_t>(info.st_size));
  }
  // Read to the end rather than to the size seen by fstat: the file may grow meanwhile, and
  // the limit holds for what is read too.
  char chunk[65536];
  while (true) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      if (out->size() + static_cast<size_t>(n) > limit) {
        ::close(fd);
        return tooLarge("at least ", out->size() + static_cast<size_t>(n));
      }
      out->append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    int failure = errno;
    ::close(fd);
    out->clear();
    *error = "cannot read: " + errnoText(failure);
    return false;
  }
  ::close(fd);
  return true;
}

bool FileUtils::readFile(const std::string& name, std::string* out, FileKind kind) const {
  if (out == nullptr) {
    logWarning("file %s: no buffer to read into", name.c_str());
    return false;
  }
  out->clear();
  std::string path = fullPathForFilename(name);
  if (path.empty()) {
    logWarning("file %s: not found in the search paths or the asset root", name.c_str());
    return false;
  }
  std::string error;
  if (!readWholeFile(path, sizeLimit(kind), out, &error)) {
    logWarning("file %s: %s for %s; not read", path.c_str(), error.c_str(), kindName(kind));
    return false;
  }
  return true;
}

std::string FileUtils::getStringFromFile(const std::string& name, FileKind kind) const {
  std::string content;
  if (!readFile(name, &content, kind)) return "";
  return content;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, FileKind kind) const {
  std::string content;
  if (!readFile(name, &content, kind)) return {};
  return std::vector<uint8_t>(content.begin(), content.end());
}

// ---- the writable folder ----

std::string FileUtils::getWritablePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The default is fixed at first use, so that a later change of the environment does not
  // move the game's files under it.
  if (writablePath_.empty()) writablePath_ = defaultWritablePath();
  const std::string& path = writablePath_;
  if (!writableReady_) {
    // Created at most once per setting; a failure is logged by createDirectory and retried
    // on the next call.
    writableReady_ = createDirectory(path);
  }
  return path;
}

void FileUtils::setWritablePath(const std::string& path) {
  std::string stored = path.find('\0') == std::string::npos ? withTrailingSlash(path) : "";
  std::lock_guard<std::mutex> lock(mutex_);
  writablePath_ = std::move(stored);
  writableReady_ = false;
}

// ---- writing ----

bool FileUtils::createDirectory(const std::string& path) const {
  if (!isUsablePath(path)) {
    logWarning("folder \"%s\": not a usable path", path.c_str());
    return false;
  }
  // Make every prefix that ends before a "/", then the whole path.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string prefix = path.substr(0, end);
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      logWarning("folder %s: cannot create %s: %s", path.c_str(), prefix.c_str(),
                 errnoText(errno).c_str());
      return false;
    }
    if (end == std::string::npos) break;
  }
  if (!isDirectoryExist(path)) {
    logWarning("folder %s: a file of that name is in the way", path.c_str());
    return false;
  }
  return true;
}

bool FileUtils::removeFile(const std::string& path) {
  if (!isUsablePath(path)) {
    logWarning("file \"%s\": not a usable path", path.c_str());
    return false;
  }
  if (::unlink(path.c_str()) != 0) {
    logWarning("file %s: cannot remove: %s", path.c_str(), errnoText(errno).c_str());
    return false;
  }
  purgeCachedEntries();
  return true;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
  if (!isUsablePath(from) || !isUsablePath(to)) {
    logWarning("file \"%s\": cannot rename to \"%s\": not a usable path", from.c_str(), to.c_str());
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) != 0) {
    logWarning("file %s: cannot rename to %s: %s", from.c_str(), to.c_str(),
               errnoText(errno).c_str());
    return false;
  }
  purgeCachedEntries();
  return true;
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& path) {
  return writeBytes(data.data(), data.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) {
  return writeBytes(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::writeBytes(const char* data, size_t size, const std::string& path) {
  if (!isUsablePath(path) || path.back() == '/') {
    logWarning("file \"%s\": not a usable file path", path.c_str());
    return false;
  }
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);

  // The temporary file sits in the target's folder so that the rename cannot cross devices.
  std::string temporary = path + ".tmp-XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    logWarning("file %s: cannot create a temporary file: %s", path.c_str(),
               errnoText(errno).c_str());
    return false;
  }
  auto fail = [&](const char* step, int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    logWarning("file %s: cannot %s: %s", path.c_str(), step, errnoText(error).c_str());
    return false;
  };
  size_t written = 0;
  while (written < size) {
    ssize_t n = ::write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("write", errno);
    }
    written += static_cast<size_t>(n);
  }
  // mkostemp makes the file private to its owner; saved files are ordinary files.
  if (::fchmod(fd, 0644) != 0) return fail("set the file mode", errno);
  if (::fsync(fd) != 0) return fail("sync", errno);
  if (::close(fd) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    logWarning("file %s: cannot close: %s", path.c_str(), errnoText(error).c_str());
    return false;
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    int error = errno;
    ::unlink(temporary.c_str());
    logWarning("file %s: cannot replace: %s", path.c_str(), errnoText(error).c_str());
    return false;
  }
  syncFolder(folder);
  purgeCachedEntries();
  return true;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
  std::vector<std::string> names;
  if (!isUsablePath(folder)) {
    logWarning("folder \"%s\": not a usable path", folder.c_str());
    return names;
  }
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    logWarning("folder %s: cannot list: %s", folder.c_str(), errnoText(errno).c_str());
    return names;
  }
  // readdir on a stream of one's own is safe alongside other threads' streams.
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
