// Reading SQLite's file format directly: the 100-byte header, write-ahead log frames and table
// leaf pages. Every length and page number read from the bytes is checked before it is used.
#include "engine/platform/sqlite_file_image.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "engine/base/byte_order.h"

namespace engine {

namespace {

constexpr char kMagic[] = "SQLite format 3";  // with its terminating NUL: 16 bytes
constexpr size_t kMagicSize = 16;
constexpr uint8_t kTableLeafPage = 0x0D;
// The fewest usable bytes a page may have.
constexpr uint32_t kMinUsableSize = 480;

constexpr size_t kWalHeaderSize = 32;
constexpr size_t kWalFrameHeaderSize = 24;
constexpr uint32_t kWalMagicLittleEndian = 0x377f0682;
constexpr uint32_t kWalMagicBigEndian = 0x377f0683;
constexpr uint32_t kWalVersion = 3007000;

void writeBe32(char* p, uint32_t v) {
  p[0] = static_cast<char>(v >> 24);
  p[1] = static_cast<char>(v >> 16);
  p[2] = static_cast<char>(v >> 8);
  p[3] = static_cast<char>(v);
}

const uint8_t* bytesOf(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

bool isPageSize(uint32_t size) {
  return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

// The page size stored at offset 16 (1 stands for 65536), 0 when it is none.
uint32_t storedPageSize(const uint8_t* header) {
  uint32_t size = readBe16(header + 16);
  if (size == 1) size = 65536;
  return isPageSize(size) ? size : 0;
}

// Reads a varint (at most nine bytes, big-endian groups of seven bits, the ninth byte whole);
// false when it runs past `end`.
bool readVarint(const uint8_t*& p, const uint8_t* end, uint64_t* out) {
  uint64_t value = 0;
  for (int i = 0; i < 8; ++i) {
    if (p >= end) return false;
    uint8_t byte = *p++;
    value = value << 7 | (byte & 0x7f);
    if ((byte & 0x80) == 0) {
      *out = value;
      return true;
    }
  }
  if (p >= end) return false;
  *out = value << 8 | *p++;
  return true;
}

// The running checksum of the write-ahead log over `size` bytes (a multiple of 8).
void addWalChecksum(bool bigEndian, const uint8_t* p, size_t size, uint32_t* s0, uint32_t* s1) {
  for (size_t i = 0; i + 8 <= size; i += 8) {
    uint32_t x0 = bigEndian ? readBe32(p + i) : readLe32(p + i);
    uint32_t x1 = bigEndian ? readBe32(p + i + 4) : readLe32(p + i + 4);
    *s0 += x0 + *s1;
    *s1 += x1 + *s0;
  }
}

// The pages of the free list, when the header can be trusted and the list holds as many pages
// as the header says; none otherwise (a damaged list would hide live pages).
std::unordered_set<uint32_t> freePages(const uint8_t* image, size_t size, uint32_t pageSize,
                                       uint32_t usable) {
  std::unordered_set<uint32_t> pages;
  std::string_view header(reinterpret_cast<const char*>(image), std::min(size, kSqliteHeaderSize));
  if (size < kSqliteHeaderSize || !sqliteHeaderProblem(header).empty()) return pages;
  const uint64_t pageCount = size / pageSize;
  uint32_t trunk = readBe32(image + 32);
  for (uint64_t steps = 0; trunk != 0 && trunk <= pageCount && steps < pageCount; ++steps) {
    if (!pages.insert(trunk).second) break;  // a loop
    const uint8_t* page = image + static_cast<size_t>(trunk - 1) * pageSize;
    uint32_t leaves = readBe32(page + 4);
    if (leaves > usable / 4 - 2) break;
    for (uint32_t k = 0; k < leaves; ++k) {
      uint32_t leaf = readBe32(page + 8 + 4 * static_cast<size_t>(k));
      if (leaf >= 1 && leaf <= pageCount) pages.insert(leaf);
    }
    trunk = readBe32(page);
  }
  if (trunk != 0 || pages.size() != readBe32(image + 36)) pages.clear();
  return pages;
}

// Reads the cells of one table leaf page whose records hold exactly two texts.
class TextRowReader {
 public:
  TextRowReader(std::string_view image, uint32_t pageSize, uint32_t usable)
      : image_(bytesOf(image)),
        size_(image.size()),
        pageSize_(pageSize),
        usable_(usable),
        pageCount_((image.size() + pageSize - 1) / pageSize) {}

  void readPage(uint32_t number, SqliteTextRowScan* scan) const {
    const size_t start = static_cast<size_t>(number - 1) * pageSize_;
    const size_t end = std::min(size_, start + usable_);
    const size_t header = start + (number == 1 ? kSqliteHeaderSize : 0);
    if (header + 8 > end || image_[header] != kTableLeafPage) return;
    const uint32_t cells = readBe16(image_ + header + 3);
    const size_t pointers = header + 8;
    if (pointers + 2 * static_cast<size_t>(cells) > end) return;
    for (uint32_t i = 0; i < cells; ++i) {
      size_t cell = start + readBe16(image_ + pointers + 2 * static_cast<size_t>(i));
      if (cell < pointers + 2 * static_cast<size_t>(cells) || cell >= end) continue;
      readCell(image_ + cell, image_ + end, scan);
    }
  }

 private:
  void readCell(const uint8_t* p, const uint8_t* end, SqliteTextRowScan* scan) const {
    uint64_t payloadSize = 0;
    uint64_t rowid = 0;
    if (!readVarint(p, end, &payloadSize) || !readVarint(p, end, &rowid)) return;
    // Where the payload stops on this page and the rest goes to overflow pages.
    const uint64_t maxLocal = usable_ - 35;
    uint64_t local = payloadSize;
    if (payloadSize > maxLocal) {
      uint64_t minLocal = (static_cast<uint64_t>(usable_ - 12) * 32 / 255) - 23;
      uint64_t spill = minLocal + (payloadSize - minLocal) % (usable_ - 4);
      local = spill <= maxLocal ? spill : minLocal;
    }
    const uint8_t* localEnd = p + std::min<uint64_t>(local, static_cast<uint64_t>(end - p));

    // The record header: its size, then one serial type per column.
    const uint8_t* h = p;
    uint64_t headerSize = 0;
    if (!readVarint(h, localEnd, &headerSize) || headerSize > local) return;
    const uint8_t* headerEnd = p + headerSize;
    if (headerEnd > localEnd) return;
    uint64_t types[2] = {0, 0};
    for (uint64_t& type : types) {
      if (h >= headerEnd || !readVarint(h, headerEnd, &type)) return;
      if (type < 13 || type % 2 == 0) return;  // not a text: a row of some other table
    }
    if (h != headerEnd) return;  // more than two columns
    const uint64_t keySize = (types[0] - 13) / 2;
    const uint64_t valueSize = (types[1] - 13) / 2;
    if (headerSize + keySize + valueSize != payloadSize || payloadSize > size_) {
      ++scan->damagedRows;
      return;
    }

    std::string payload;
    if (!gatherPayload(p, local, payloadSize, end, &payload)) {
      ++scan->damagedRows;
      return;
    }
    scan->rows.push_back(
        {payload.substr(headerSize, keySize), payload.substr(headerSize + keySize, valueSize)});
  }

  // The whole payload: `local` bytes at `p`, then the overflow chain that follows them.
  bool gatherPayload(const uint8_t* p, uint64_t local, uint64_t total, const uint8_t* end,
                     std::string* out) const {
    if (local > static_cast<uint64_t>(end - p)) return false;
    out->assign(reinterpret_cast<const char*>(p), local);
    if (local == total) return true;
    if (end - (p + local) < 4) return false;
    uint32_t next = readBe32(p + local);
    for (uint64_t steps = 0; out->size() < total; ++steps) {
      if (next == 0 || next > pageCount_ || steps >= pageCount_) return false;
      const size_t start = static_cast<size_t>(next - 1) * pageSize_;
      const size_t stop = std::min(size_, start + usable_);
      if (start + 4 > stop) return false;
      size_t take = std::min<uint64_t>(total - out->size(), stop - start - 4);
      if (take == 0) return false;
      out->append(reinterpret_cast<const char*>(image_ + start + 4), take);
      next = readBe32(image_ + start);
    }
    return true;
  }

  const uint8_t* image_;
  size_t size_;
  uint32_t pageSize_;
  uint32_t usable_;
  uint64_t pageCount_;
};

}  // namespace

std::string sqliteHeaderProblem(std::string_view file) {
  if (file.empty()) return "";
  if (file.size() < kSqliteHeaderSize) {
    return "cut short inside its header (" + std::to_string(file.size()) + " bytes)";
  }
  const uint8_t* h = bytesOf(file);
  if (std::memcmp(h, kMagic, kMagicSize) != 0) return "not a database: no SQLite header";
  uint32_t pageSize = storedPageSize(h);
  if (pageSize == 0) return "its header names no valid page size";
  if ((h[18] != 1 && h[18] != 2) || (h[19] != 1 && h[19] != 2)) {
    return "its header names an unknown file format (versions " + std::to_string(h[18]) + ", " +
           std::to_string(h[19]) + ")";
  }
  if (h[21] != 64 || h[22] != 32 || h[23] != 32) {
    return "its header holds wrong payload fractions";
  }
  if (readBe32(h + 44) > 4) return "its header names an unknown schema format";
  // The store writes UTF-8 only: another encoding would misread every value.
  if (readBe32(h + 56) > 1) return "its header names a text encoding other than UTF-8";
  if (pageSize - h[20] < kMinUsableSize) return "its header reserves too much of each page";
  return "";
}

uint32_t sqliteHeaderPageSize(std::string_view file) {
  if (file.size() < kSqliteHeaderSize) return 0;
  return storedPageSize(bytesOf(file));
}

std::string foldWriteAheadLog(std::string main, std::string_view wal) {
  if (wal.size() < kWalHeaderSize) return main;
  const uint8_t* w = bytesOf(wal);
  const uint32_t magic = readBe32(w);
  if (magic != kWalMagicLittleEndian && magic != kWalMagicBigEndian) return main;
  if (readBe32(w + 4) != kWalVersion) return main;
  const uint32_t pageSize = readBe32(w + 8);
  if (!isPageSize(pageSize)) return main;
  const bool bigEndian = magic == kWalMagicBigEndian;
  uint32_t s0 = 0;
  uint32_t s1 = 0;
  addWalChecksum(bigEndian, w, 24, &s0, &s1);
  if (s0 != readBe32(w + 24) || s1 != readBe32(w + 28)) return main;
  const uint32_t salt1 = readBe32(w + 16);
  const uint32_t salt2 = readBe32(w + 20);

  // Frames of the transaction being read, applied when its commit frame is reached.
  struct Frame {
    uint32_t page;
    size_t offset;
  };
  std::vector<Frame> pending;
  const size_t frameSize = kWalFrameHeaderSize + pageSize;
  // Every page of the database is in the main file or written to the log: a page number or a
  // page count past both is damage, and is not allowed to make the image grow.
  const uint64_t pageLimit = (main.size() + pageSize - 1) / pageSize + wal.size() / frameSize;
  for (size_t at = kWalHeaderSize; wal.size() - at >= frameSize; at += frameSize) {
    const uint8_t* f = w + at;
    const uint32_t page = readBe32(f);
    const uint32_t commitPages = readBe32(f + 4);
    if (page == 0 || readBe32(f + 8) != salt1 || readBe32(f + 12) != salt2) break;
    addWalChecksum(bigEndian, f, 8, &s0, &s1);
    addWalChecksum(bigEndian, f + kWalFrameHeaderSize, pageSize, &s0, &s1);
    if (s0 != readBe32(f + 16) || s1 != readBe32(f + 20)) break;
    if (page > pageLimit || commitPages > pageLimit) break;
    pending.push_back({page, at + kWalFrameHeaderSize});
    if (commitPages == 0) continue;
    for (const Frame& frame : pending) {
      size_t offset = static_cast<size_t>(frame.page - 1) * pageSize;
      if (main.size() < offset + pageSize) main.resize(offset + pageSize, '\0');
      main.replace(offset, pageSize, wal.substr(frame.offset, pageSize));
    }
    main.resize(static_cast<size_t>(commitPages) * pageSize, '\0');
    pending.clear();
  }
  return main;
}

std::string withReadableSqliteHeader(std::string image, uint32_t pageSize) {
  if (!isPageSize(pageSize) || image.size() < pageSize) return "";
  image.resize(image.size() / pageSize * pageSize);
  // A damaged header's reserved-bytes count is as likely wrong as the rest: the store never
  // reserves any.
  const bool trustedHeader = sqliteHeaderProblem(image.substr(0, kSqliteHeaderSize)).empty();
  char* h = image.data();
  std::memcpy(h, kMagic, kMagicSize);
  h[16] = static_cast<char>(pageSize == 65536 ? 0 : pageSize >> 8);
  h[17] = static_cast<char>(pageSize == 65536 ? 1 : pageSize & 0xff);
  h[18] = 1;
  h[19] = 1;
  if (!trustedHeader) h[20] = 0;
  h[21] = 64;
  h[22] = 32;
  h[23] = 32;
  writeBe32(h + 28, 0);  // no stored page count: SQLite counts the pages of the image
  uint32_t schemaFormat = readBe32(reinterpret_cast<const uint8_t*>(h + 44));
  if (schemaFormat < 1 || schemaFormat > 4) writeBe32(h + 44, 4);
  writeBe32(h + 52, 0);  // the store never uses auto-vacuum
  writeBe32(h + 56, 1);  // UTF-8, as every value was written
  writeBe32(h + 64, 0);
  return image;
}

SqliteTextRowScan scanSqliteTextRows(std::string_view image, uint32_t pageSize) {
  SqliteTextRowScan scan;
  if (!isPageSize(pageSize) || image.size() < kSqliteHeaderSize) return scan;
  // The bytes reserved at the end of each page, as a header that can be trusted says.
  const bool trustedHeader = sqliteHeaderProblem(image.substr(0, kSqliteHeaderSize)).empty();
  uint32_t reserved = trustedHeader ? static_cast<uint8_t>(image[20]) : 0;
  uint32_t usable = pageSize - reserved;
  std::unordered_set<uint32_t> free = freePages(bytesOf(image), image.size(), pageSize, usable);
  TextRowReader reader(image, pageSize, usable);
  // The last page may be cut short: its cells that lie whole before the end still count.
  const uint64_t pageCount = (image.size() + pageSize - 1) / pageSize;
  for (uint64_t page = 1; page <= pageCount; ++page) {
    if (free.count(static_cast<uint32_t>(page)) != 0) continue;
    reader.readPage(static_cast<uint32_t>(page), &scan);
  }
  return scan;
}

}  // namespace engine
