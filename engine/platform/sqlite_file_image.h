// An SQLite file read as bytes, without SQLite: the header check, the write-ahead log folded
// into the main file, a header made readable again, and the (text, text) rows found page by
// page. The key-value store uses these to judge a file, to salvage a damaged one and to read
// one it cannot open (a lock, a read-only folder). Every function is pure and safe from any
// thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Size of the file header at the start of page 1, bytes.
inline constexpr size_t kSqliteHeaderSize = 100;

/// What is wrong with the header of an SQLite file that SQLite would refuse to read, or read but
/// refuse to write; "" when nothing is (an empty file is a new, empty store).
std::string sqliteHeaderProblem(std::string_view file);

/// The page size the header names, bytes; 0 when it names none SQLite could use.
uint32_t sqliteHeaderPageSize(std::string_view file);

/// `main` with every committed transaction of the write-ahead log `wal` applied, as SQLite would
/// see the database: frames are taken up to the last commit whose salts and running checksum
/// hold, the rest is ignored. `main` is returned unchanged when the log has no valid header.
std::string foldWriteAheadLog(std::string main, std::string_view wal);

/// `image` cut to whole pages of `pageSize` bytes, with a header SQLite reads in its rollback
/// mode: the magic, the page size, format versions 1, the payload fractions, a page count
/// taken from the size, schema format and text encoding within range. The pages themselves are
/// not touched. Empty when not even one page is there.
std::string withReadableSqliteHeader(std::string image, uint32_t pageSize);

/// One row of two texts found on a table page.
struct SqliteTextRow {
  std::string key;
  std::string value;
};

/// What a scan of the pages found.
struct SqliteTextRowScan {
  /// Rows in page order; a key may repeat (an old copy on a page that is no longer used).
  std::vector<SqliteTextRow> rows;
  /// Records of two texts that could not be read whole (cut short, a broken overflow chain).
  size_t damagedRows = 0;
};

/// Every record of exactly two text columns on the table leaf pages of `image`, read with
/// `pageSize`-byte pages; pages on the free list (as far as it can be followed) are left out.
/// The scan looks at each page on its own, so rows on intact pages are found whatever happened
/// to the pages that lead to them.
SqliteTextRowScan scanSqliteTextRows(std::string_view image, uint32_t pageSize);

}  // namespace engine
