// Row salvage: SQLite on an in-memory copy first (it knows which rows are live), the page scan
// for what it cannot reach.
#include "engine/platform/sqlite_store_salvage.h"

#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/sqlite_file_image.h"

namespace engine {

namespace {

// Page sizes tried when the header names none, the usual one first.
constexpr uint32_t kPageSizeGuesses[] = {4096, 1024, 2048, 8192, 16384, 32768, 65536, 512};

// What SQLite could read of the image.
struct SqliteReading {
  std::map<std::string, std::string> rows;
  std::set<std::string> unreadableKeys;  // keys seen in the index whose value fails to read
  bool tableComplete = false;            // the table was read to its end
};

// An in-memory, read-only database over a copy of `image`; null when SQLite will not take it.
sqlite3* openImage(const std::string& image) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  if (copy == nullptr) {
    sqlite3_close(db);
    return nullptr;
  }
  std::memcpy(copy, image.data(), image.size());
  // With FREEONCLOSE the copy belongs to the connection even when this fails.
  int rc = sqlite3_deserialize(db, "main", copy, static_cast<sqlite3_int64>(image.size()),
                               static_cast<sqlite3_int64>(image.size()),
                               SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  // Cells are checked against their page as they are read: damage reads as an error.
  sqlite3_exec(db, "PRAGMA cell_size_check=ON", nullptr, nullptr, nullptr);
  return db;
}

const char* columnText(sqlite3_stmt* statement, int column, int* size) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  *size = sqlite3_column_bytes(statement, column);
  return text;
}

// Runs a query of (key) or (key, value) rows until it ends or fails; calls `row` with each row
// whose texts are not null (value null for one-column queries). True when it reached its end.
template <class Row>
bool readQuery(sqlite3* db, const char* sql, Row&& row) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  const bool withValue = sqlite3_column_count(statement) == 2;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    int keySize = 0;
    int valueSize = 0;
    const char* key = columnText(statement, 0, &keySize);
    const char* value = withValue ? columnText(statement, 1, &valueSize) : nullptr;
    if (key == nullptr || (withValue && value == nullptr)) continue;
    std::string keyText(key, static_cast<size_t>(keySize));
    if (withValue) {
      row(std::move(keyText), std::string(value, static_cast<size_t>(valueSize)));
    } else {
      row(std::move(keyText), std::string());
    }
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

// The value of one key by `sql` (a query with one parameter), if it can be read.
bool readValueOfKey(sqlite3* db, const char* sql, const std::string& key, std::string* value) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  bool found = false;
  if (sqlite3_step(statement) == SQLITE_ROW) {
    int size = 0;
    const char* text = columnText(statement, 0, &size);
    if (text != nullptr) {
      value->assign(text, static_cast<size_t>(size));
      found = true;
    }
  }
  sqlite3_finalize(statement);
  return found;
}

SqliteReading readWithSqlite(const std::string& image) {
  SqliteReading reading;
  sqlite3* db = openImage(image);
  if (db == nullptr) return reading;
  auto keep = [&reading](std::string key, std::string value) {
    reading.rows.emplace(std::move(key), std::move(value));
  };
  reading.tableComplete = readQuery(db, "SELECT key, value FROM data", keep);
  if (!reading.tableComplete) {
    // Each way in stops at the first damaged page it meets; together they reach every row
    // that has a path to it.
    readQuery(db, "SELECT key, value FROM data ORDER BY rowid DESC", keep);
    const char* indexed = "SELECT key, value FROM data INDEXED BY sqlite_autoindex_data_1";
    readQuery(db, (std::string(indexed) + " ORDER BY key").c_str(), keep);
    readQuery(db, (std::string(indexed) + " ORDER BY key DESC").c_str(), keep);
    std::set<std::string> keys;
    auto note = [&keys](std::string key, std::string) { keys.insert(std::move(key)); };
    const char* keysOnly = "SELECT key FROM data INDEXED BY sqlite_autoindex_data_1";
    readQuery(db, (std::string(keysOnly) + " ORDER BY key").c_str(), note);
    readQuery(db, (std::string(keysOnly) + " ORDER BY key DESC").c_str(), note);
    for (const std::string& key : keys) {
      if (reading.rows.count(key) != 0) continue;
      std::string value;
      if (readValueOfKey(db, "SELECT value FROM data WHERE key = ?1", key, &value) ||
          readValueOfKey(db, "SELECT value FROM data NOT INDEXED WHERE key = ?1", key, &value)) {
        reading.rows.emplace(key, std::move(value));
      } else {
        reading.unreadableKeys.insert(key);
      }
    }
  }
  sqlite3_close(db);
  return reading;
}

// A page scan and the page size it was read with.
struct PageScan {
  uint32_t pageSize = kPageSizeGuesses[0];
  SqliteTextRowScan scan;
};

// The scan with the header's page size when that finds rows, else the one of the guess that
// finds the most (the usual size when none finds any).
PageScan bestPageScan(const std::string& image) {
  PageScan best;
  const uint32_t headerPageSize = sqliteHeaderPageSize(image);
  if (headerPageSize != 0) {
    best = {headerPageSize, scanSqliteTextRows(image, headerPageSize)};
    if (!best.scan.rows.empty()) return best;
  }
  for (uint32_t pageSize : kPageSizeGuesses) {
    if (pageSize == headerPageSize) continue;
    SqliteTextRowScan scan = scanSqliteTextRows(image, pageSize);
    if (scan.rows.size() > best.scan.rows.size()) best = {pageSize, std::move(scan)};
  }
  return best;
}

}  // namespace

StoreSalvage salvageStoreRows(std::string main, std::string_view wal) {
  StoreSalvage salvage;
  std::string image = foldWriteAheadLog(std::move(main), wal);
  if (image.empty()) return salvage;

  // Without a page size in the header, the pages themselves tell it.
  std::optional<PageScan> pages;
  uint32_t pageSize = sqliteHeaderPageSize(image);
  if (pageSize == 0) {
    pages = bestPageScan(image);
    pageSize = pages->pageSize;
  }
  SqliteReading reading = readWithSqlite(withReadableSqliteHeader(image, pageSize));
  salvage.rows = std::move(reading.rows);
  if (!reading.tableComplete) {
    // Rows SQLite could not reach: taken from the pages when their key has one value there.
    if (!pages) pages = bestPageScan(image);
    std::map<std::string, std::set<std::string>> valuesByKey;
    for (SqliteTextRow& row : pages->scan.rows)
      valuesByKey[std::move(row.key)].insert(std::move(row.value));
    for (auto& [key, values] : valuesByKey) {
      if (salvage.rows.count(key) != 0) continue;
      reading.unreadableKeys.erase(key);
      if (values.size() == 1) {
        salvage.rows.emplace(key, *values.begin());
      } else {
        ++salvage.lost;  // which copy is the live one cannot be told
      }
    }
    salvage.lost += pages->scan.damagedRows;
  }
  salvage.lost += reading.unreadableKeys.size();
  return salvage;
}

}  // namespace engine
