// The PNG container (signature, header, one data chunk, end) around a zlib stream of rows.
// A large picture is cut into bands of rows deflated side by side, each band a raw deflate
// stream of its own flushed to a byte boundary, and the bands joined into one zlib stream
// (as parallel gzip does): a full frame in a fraction of the time, for a file a few hundred
// bytes larger.
#include "engine/render/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>
#include <thread>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kFilterUp = 2;
/// Rows are banded only when each band has at least this many bytes to deflate.
constexpr size_t kMinBandBytes = 256 * 1024;
constexpr unsigned kMaxBands = 4;

void putBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

void appendBigEndian(std::vector<uint8_t>* out, uint32_t value) {
  uint8_t bytes[4];
  putBigEndian(bytes, value);
  out->insert(out->end(), bytes, bytes + 4);
}

size_t startChunk(std::vector<uint8_t>* out, const char type[4]) {
  size_t start = out->size();
  out->resize(start + 8);
  std::memcpy(out->data() + start + 4, type, 4);
  return start;
}

/// Closes the chunk whose length field starts at `start`: its length, and the CRC of its
/// type and data.
void finishChunk(std::vector<uint8_t>* out, size_t start) {
  const size_t dataLength = out->size() - start - 8;
  putBigEndian(out->data() + start, static_cast<uint32_t>(dataLength));
  uLong crc = crc32(0L, out->data() + start + 4, static_cast<uInt>(dataLength + 4));
  appendBigEndian(out, static_cast<uint32_t>(crc));
}

/// The picture as PNG rows: each row a filter byte and the differences from the row above.
struct Rows {
  const uint8_t* pixels;
  int width;
  int channels;  // of the pixels
  bool toRGB;    // RGBA pixels written as RGB
  size_t rowBytes;

  /// Writes the packed pixels of row `y` into `packed`.
  void pack(int y, uint8_t* packed) const {
    const uint8_t* source = pixels + static_cast<size_t>(y) * static_cast<size_t>(width) *
                                         static_cast<size_t>(channels);
    if (!toRGB) {
      std::memcpy(packed, source, rowBytes);
      return;
    }
    for (size_t i = 0, j = 0; j < rowBytes; i += 4, j += 3) {
      packed[j] = source[i];
      packed[j + 1] = source[i + 1];
      packed[j + 2] = source[i + 2];
    }
  }
};

/// One band of rows deflated on its own.
struct Band {
  int firstRow = 0;
  int endRow = 0;
  bool isLast = false;
  std::vector<uint8_t> deflated;
  uLong adler = 1;      // of the band's filtered rows
  size_t rawBytes = 0;  // their length
  bool ok = false;

  void deflateRows(const Rows& rows) {
    z_stream zlib{};
    // Raw deflate: the bands share the zlib header and check value written around them.
    if (deflateInit2(&zlib, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    rawBytes = (rows.rowBytes + 1) * static_cast<size_t>(endRow - firstRow);
    // Room for the worst case and the byte-aligning flush that ends a band.
    deflated.resize(deflateBound(&zlib, rawBytes) + 64);
    zlib.next_out = deflated.data();
    zlib.avail_out = static_cast<uInt>(deflated.size());
    std::vector<uint8_t> previous(rows.rowBytes, 0), current(rows.rowBytes);
    std::vector<uint8_t> filtered(rows.rowBytes + 1);
    filtered[0] = kFilterUp;
    if (firstRow > 0) rows.pack(firstRow - 1, previous.data());
    int status = Z_OK;
    for (int y = firstRow; y < endRow && status == Z_OK; ++y) {
      rows.pack(y, current.data());
      for (size_t i = 0; i < rows.rowBytes; ++i)
        filtered[i + 1] = static_cast<uint8_t>(current[i] - previous[i]);
      previous.swap(current);
      adler = adler32(adler, filtered.data(), static_cast<uInt>(filtered.size()));
      zlib.next_in = filtered.data();
      zlib.avail_in = static_cast<uInt>(filtered.size());
      const bool isLastRow = y + 1 == endRow;
      status = deflate(&zlib, !isLastRow ? Z_NO_FLUSH : isLast ? Z_FINISH : Z_SYNC_FLUSH);
    }
    ok = isLast ? status == Z_STREAM_END : status == Z_OK && zlib.avail_in == 0;
    deflated.resize(zlib.total_out);
    deflateEnd(&zlib);
  }
};

unsigned bandCount(size_t rawBytes, int height) {
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  size_t byBytes = std::max<size_t>(1, rawBytes / kMinBandBytes);
  return static_cast<unsigned>(
      std::min<size_t>({byBytes, std::min(kMaxBands, cores), static_cast<size_t>(height)}));
}

}  // namespace

bool encodePng(const uint8_t* pixels, int width, int height, int channels, bool dropAlpha,
               std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (pixels == nullptr || width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
  const bool toRGB = dropAlpha && channels == 4;
  const int written = toRGB ? 3 : channels;
  const Rows rows{pixels, width, channels, toRGB,
                  static_cast<size_t>(width) * static_cast<size_t>(written)};
  const size_t rawBytes = (rows.rowBytes + 1) * static_cast<size_t>(height);
  if (rawBytes > std::numeric_limits<uInt>::max() / 2) return false;

  // The bands, deflated side by side: the first on this thread, the others on threads of
  // their own (or here too, when none can be started).
  const unsigned count = bandCount(rawBytes, height);
  std::vector<Band> bands(count);
  for (unsigned b = 0; b < count; ++b) {
    bands[b].firstRow = static_cast<int>(static_cast<int64_t>(height) * b / count);
    bands[b].endRow = static_cast<int>(static_cast<int64_t>(height) * (b + 1) / count);
    bands[b].isLast = b + 1 == count;
  }
  std::vector<std::thread> helpers;
  for (unsigned b = 1; b < count; ++b) {
    try {
      helpers.emplace_back([&rows, band = &bands[b]] { band->deflateRows(rows); });
    } catch (const std::system_error&) {
      bands[b].deflateRows(rows);
    }
  }
  bands[0].deflateRows(rows);
  for (std::thread& helper : helpers)
    helper.join();
  uLong adler = bands[0].adler;
  size_t deflatedBytes = 0;
  for (const Band& band : bands) {
    if (!band.ok) return false;
    deflatedBytes += band.deflated.size();
    if (&band != &bands[0])
      adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.rawBytes));
  }

  out->reserve(sizeof kSignature + 25 + 12 + 2 + deflatedBytes + 4 + 12);
  out->insert(out->end(), kSignature, kSignature + sizeof kSignature);
  size_t header = startChunk(out, "IHDR");
  uint8_t fields[13] = {};
  putBigEndian(fields, static_cast<uint32_t>(width));
  putBigEndian(fields + 4, static_cast<uint32_t>(height));
  fields[8] = 8;  // bits per channel
  fields[9] = static_cast<uint8_t>(written == 1 ? 0 : written == 2 ? 4 : written == 3 ? 2 : 6);
  // fields 10 to 12: deflate, adaptive filters, no interlacing
  out->insert(out->end(), fields, fields + sizeof fields);
  finishChunk(out, header);

  size_t data = startChunk(out, "IDAT");
  out->push_back(0x78);  // zlib: deflate with a 32 KiB window,
  out->push_back(0x01);  // the fastest level (and the header's check bits)
  for (const Band& band : bands)
    out->insert(out->end(), band.deflated.begin(), band.deflated.end());
  appendBigEndian(out, static_cast<uint32_t>(adler));
  finishChunk(out, data);
  finishChunk(out, startChunk(out, "IEND"));
  return true;
}

}  // namespace engine
