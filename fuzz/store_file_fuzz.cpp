// A progress store as the game finds it at start: the bytes of "UserData.sqlite" and, after a
// line "==> UserData.sqlite-wal", of its write-ahead log (see fuzz_file_set.h), opened by the
// store through the header check, SQLite's own checks, the row salvage, the move aside and
// the fresh store; the salvage also runs on the bytes directly. Whatever the bytes, the store
// opens in a folder it may write, takes a change, and shows it again after a restart.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/file_utils.h"
#include "engine/platform/sqlite_key_value_store.h"
#include "engine/platform/sqlite_store_salvage.h"
#include "fuzz/fuzz_file_set.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::FileSet& files = fuzzing::FileSet::shared();
  files.replace(input, "UserData.sqlite");
  const std::string path = files.folder() + "UserData.sqlite";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return 0;  // not a store

  const size_t limit = engine::FileUtils::sizeLimit(engine::FileUtils::FileKind::Store);
  std::string main;
  std::string wal;
  std::string error;
  engine::FileUtils::readWholeFile(path, limit, &main, &error);
  engine::FileUtils::readWholeFile(path + "-wal", limit, &wal, &error);
  engine::StoreSalvage salvage = engine::salvageStoreRows(main, wal);
  for (const auto& [key, value] : salvage.rows)
    if (key.size() > main.size() + wal.size()) __builtin_trap();  // rows come from the bytes

  std::unique_ptr<engine::SqliteKeyValueStore> store = engine::SqliteKeyValueStore::open(path);
  if (!store) __builtin_trap();
  store->setStringForKey("medalCount", "7");
  if (!store->flush()) __builtin_trap();  // repaired once, the store always takes a change
  store.reset();
  std::unique_ptr<engine::SqliteKeyValueStore> reopened = engine::SqliteKeyValueStore::open(path);
  if (!reopened || reopened->getStringForKey("medalCount") != "7") __builtin_trap();
  return 0;
}
