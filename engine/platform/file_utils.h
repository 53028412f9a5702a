// File utilities: where assets are looked up (search paths, then the asset root), the
// writable folder, whole-file reads and atomic writes.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
 public:
  /// What a file is read as: each kind has a size limit of its own (`sizeLimit`).
  enum class FileKind { Picture, Layout, Skeleton, Sound, Store, Other };

  FileUtils();
  FileUtils(const FileUtils&) = delete;
  FileUtils& operator=(const FileUtils&) = delete;

  /// The process-wide instance, created on first use. Safe from any thread.
  static FileUtils& shared();
  /// Puts the shared instance back to its start state: no search paths, no asset root,
  /// the default writable folder, an empty cache (for tests). Safe from any thread.
  static void resetShared();

  // where assets are looked up

  /// Replaces the search paths (tried in order before the asset root; relative ones from the
  /// working folder); each is stored with a trailing "/", empty entries and repeats are
  /// dropped. Clears the lookup cache. Safe from any thread.
  void setSearchPaths(const std::vector<std::string>& paths);
  /// Adds one search path at the end, or at the front when `front`; a path already in the
  /// list is not added twice. Clears the lookup cache. Safe from any thread.
  void addSearchPath(const std::string& path, bool front = false);
  /// The search paths in lookup order, each with its trailing "/". Safe from any thread.
  std::vector<std::string> getSearchPaths() const;
  /// The folder of the built-in asset pack, tried after every search path; stored with a
  /// trailing "/" ("" for none). Clears the lookup cache. Safe from any thread.
  void setAssetRoot(const std::string& path);
  /// The asset root with its trailing "/", or "". Safe from any thread.
  std::string getAssetRoot() const;

  /// The path of an existing regular file. The name is normalised first ("." and empty parts
  /// dropped, each ".." taking back the part before it); a relative name is then tried in each
  /// search path and in the asset root (the working folder when no root is set), an absolute
  /// one is taken when it lies inside one of those folders, the writable folder or the
  /// system's font folder (labels fall back to a system font). "" when not
  /// found, for an empty name or one holding a NUL byte, and for a name that leaves those
  /// folders (a ".." past its start, an absolute path outside them: logged once per name;
  /// other misses are not logged, callers name the use). Found paths are cached. Safe from any
  /// thread.
  std::string fullPathForFilename(const std::string& name) const;
  /// Forgets every cached lookup (needed after files appear or vanish behind the cache's
  /// back). Safe from any thread.
  void purgeCachedEntries();

  /// Whether `name` resolves to an existing regular file through the lookup above. Safe from
  /// any thread.
  bool isFileExist(const std::string& name) const;
  /// Whether `path` (taken as it is, not through the search paths) is a directory. Safe from
  /// any thread.
  bool isDirectoryExist(const std::string& path) const;
  /// Whether `path` starts at the root of the file system. Safe from any thread.
  static bool isAbsolutePath(const std::string& path);
  /// `path` with "." and empty parts dropped and each ".." taking back the part before it
  /// ("a/./b//../c" gives "a/c", "/x/../y" gives "/y"); nullopt when a ".." has nothing left to
  /// take back ("../a", "a/../../b", "/.."). Safe from any thread.
  static std::optional<std::string> normalisePath(const std::string& path);

  // whole-file reads

  /// The largest file of `kind` that is read whole, bytes: generous for real assets, small
  /// enough that a hostile file cannot exhaust the memory. Safe from any thread.
  static size_t sizeLimit(FileKind kind);
  /// The kind in log lines ("pictures", "layouts", ...). Safe from any thread.
  static const char* kindName(FileKind kind);

  /// Reads the whole file found for `name` into `out`. False, with one log line naming the
  /// file and the reason, when it is missing, cannot be read or is larger than the limit of
  /// `kind` (the line gives both sizes); an existing empty file gives true and an empty
  /// `out`. Safe from any thread.
  bool readFile(const std::string& name, std::string* out, FileKind kind = FileKind::Other) const;
  /// The whole file as text, "" when it cannot be read (logged). Safe from any thread.
  std::string getStringFromFile(const std::string& name, FileKind kind = FileKind::Other) const;
  /// The whole file as bytes, empty when it cannot be read (logged). Safe from any thread.
  std::vector<uint8_t> getDataFromFile(const std::string& name,
                                       FileKind kind = FileKind::Other) const;
  /// Reads the file at `path`, taken as it is, into `out` when it holds at most `limit`
  /// bytes. False, with the reason in `error` and `out` empty, otherwise. Logs nothing. Safe
  /// from any thread.
  static bool readWholeFile(const std::string& path, size_t limit, std::string* out,
                            std::string* error);

  // the writable folder

  /// The folder where the game keeps its own files, always ending with "/"; by default
  /// $XDG_DATA_HOME/whelpwise/ or ~/.local/share/whelpwise/. Created on first use. Safe from
  /// any thread.
  std::string getWritablePath() const;
  /// Moves the writable folder (stored with a trailing "/", created on next use); "" restores
  /// the default. Safe from any thread.
  void setWritablePath(const std::string& path);

  // writing (paths are taken as they are, not through the search paths)

  /// Creates a directory and every missing parent, mode 0755. True when it exists afterwards.
  /// Safe from any thread.
  bool createDirectory(const std::string& path) const;
  /// Removes a file; false with a log line when that fails. Safe from any thread.
  bool removeFile(const std::string& path);
  /// Renames a file, replacing `to` if it exists; false with a log line when that fails.
  /// Safe from any thread.
  bool renameFile(const std::string& from, const std::string& to);
  /// Writes `data` as the whole content of `path`: a temporary file in the same folder is
  /// written, synced and renamed over the target, so readers see the old or the new content,
  /// never a part. False with a log line on failure (the old content is then untouched).
  /// Safe from any thread.
  bool writeStringToFile(const std::string& data, const std::string& path);
  /// The same for bytes. Safe from any thread.
  bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path);
  /// The names of the entries of a folder ("." and ".." left out), in ascending byte order;
  /// empty, with a log line, when the folder cannot be read. Safe from any thread.
  std::vector<std::string> listFiles(const std::string& folder) const;

 private:
  bool writeBytes(const char* data, size_t size, const std::string& path);
  void resetToDefaults();
  // The lookup of a normalised relative name in the search paths and the asset root.
  std::string findInFolders(const std::string& name) const;
  // Whether a normalised absolute path lies in a search path, the asset root or the writable
  // folder. Takes the lock.
  bool isInsideKnownFolders(const std::string& path) const;

  // Guards everything below: the search paths, the asset root, the writable folder and the
  // lookup cache, which the preloader's workers read while the game thread changes them.
  mutable std::mutex mutex_;
  std::vector<std::string> searchPaths_;
  std::string assetRoot_;
  mutable std::string writablePath_;    // "" until first asked for or set
  mutable bool writableReady_ = false;  // the writable folder has been created
  // name -> full path of lookups that found a file; `generation_` counts changes to the
  // lookup order so that a lookup racing with a change does not cache a stale answer.
  mutable std::unordered_map<std::string, std::string> cache_;
  uint64_t generation_ = 0;
};

}  // namespace engine
