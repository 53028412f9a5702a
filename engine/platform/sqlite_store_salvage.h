// Reading what can still be read of a key-value store file that SQLite cannot use as it is:
// a damaged file before it is moved aside, or a file that another process holds locked or that
// sits in a folder the game cannot write to. Works on the file's bytes, never on the file.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace engine {

/// The rows recovered from a store file.
struct StoreSalvage {
  /// Every row whose key and value could be read.
  std::map<std::string, std::string> rows;
  /// Rows known to be there that could not be read: a key whose value fails to read, a record
  /// cut short, a key found with two different values on pages SQLite no longer reaches.
  size_t lost = 0;
};

/// Reads every row of the store's table ("data": key and value texts) that can still be read
/// from the bytes of a store file and of its write-ahead log. SQLite reads a copy in memory
/// (with a header it accepts) by every way in: the table forwards and backwards, the key index
/// both ways, then each key on its own; when the table cannot be read to its end, the pages
/// are also searched one by one for rows SQLite could not reach. Safe from any thread.
StoreSalvage salvageStoreRows(std::string main, std::string_view wal);

}  // namespace engine
