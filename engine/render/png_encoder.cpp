// The PNG container (signature, header, one data chunk, end) around a zlib stream of rows.
#include "engine/render/png_encoder.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kFilterUp = 2;

void putBigEndian(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value >> 24);
  at[1] = static_cast<uint8_t>(value >> 16);
  at[2] = static_cast<uint8_t>(value >> 8);
  at[3] = static_cast<uint8_t>(value);
}

/// Closes the chunk whose length field starts at `start`: its length and CRC (of the type
/// and the data).
void finishChunk(std::vector<uint8_t>* out, size_t start) {
  const size_t dataLength = out->size() - start - 8;
  putBigEndian(out->data() + start, static_cast<uint32_t>(dataLength));
  uLong crc = crc32(0L, out->data() + start + 4, static_cast<uInt>(dataLength + 4));
  uint8_t tail[4];
  putBigEndian(tail, static_cast<uint32_t>(crc));
  out->insert(out->end(), tail, tail + 4);
}

size_t startChunk(std::vector<uint8_t>* out, const char type[4]) {
  size_t start = out->size();
  out->resize(start + 8);
  std::memcpy(out->data() + start + 4, type, 4);
  return start;
}

}  // namespace

bool encodePng(const uint8_t* pixels, int width, int height, int channels, bool dropAlpha,
               std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (pixels == nullptr || width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
  const bool toRGB = dropAlpha && channels == 4;
  const int written = toRGB ? 3 : channels;
  const auto rowBytes = static_cast<size_t>(width) * static_cast<size_t>(written);
  const auto rawBytes = (rowBytes + 1) * static_cast<size_t>(height);
  if (rawBytes > std::numeric_limits<uInt>::max() / 2) return false;

  z_stream zlib{};
  if (deflateInit(&zlib, Z_BEST_SPEED) != Z_OK) return false;
  const uLong bound = deflateBound(&zlib, static_cast<uLong>(rawBytes));

  out->reserve(sizeof kSignature + 25 + 12 + bound + 12);
  out->insert(out->end(), kSignature, kSignature + sizeof kSignature);
  size_t header = startChunk(out, "IHDR");
  uint8_t fields[13] = {};
  putBigEndian(fields, static_cast<uint32_t>(width));
  putBigEndian(fields + 4, static_cast<uint32_t>(height));
  fields[8] = 8;  // bits per channel
  fields[9] = static_cast<uint8_t>(written == 1 ? 0 : written == 2 ? 4 : written == 3 ? 2 : 6);
  out->insert(out->end(), fields,
              fields + sizeof fields);  // deflate, adaptive filters, no interlace
  finishChunk(out, header);

  size_t data = startChunk(out, "IDAT");
  out->resize(data + 8 + bound);
  zlib.next_out = out->data() + data + 8;
  zlib.avail_out = static_cast<uInt>(bound);
  std::vector<uint8_t> previous(rowBytes, 0), current(rowBytes), filtered(rowBytes + 1);
  filtered[0] = kFilterUp;
  const auto sourceRow = static_cast<size_t>(width) * static_cast<size_t>(channels);
  int status = Z_OK;
  for (int y = 0; y < height && status == Z_OK; ++y) {
    const uint8_t* source = pixels + static_cast<size_t>(y) * sourceRow;
    if (toRGB) {
      for (size_t i = 0, j = 0; j < rowBytes; i += 4, j += 3) {
        current[j] = source[i];
        current[j + 1] = source[i + 1];
        current[j + 2] = source[i + 2];
      }
    } else {
      std::memcpy(current.data(), source, rowBytes);
    }
    for (size_t i = 0; i < rowBytes; ++i)
      filtered[i + 1] = static_cast<uint8_t>(current[i] - previous[i]);
    previous.swap(current);
    zlib.next_in = filtered.data();
    zlib.avail_in = static_cast<uInt>(filtered.size());
    status = deflate(&zlib, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
  }
  const bool ok = status == Z_STREAM_END;
  const uLong compressed = zlib.total_out;
  deflateEnd(&zlib);
  if (!ok) {
    out->clear();
    return false;
  }
  out->resize(data + 8 + compressed);
  finishChunk(out, data);
  finishChunk(out, startChunk(out, "IEND"));
  return true;
}

}  // namespace engine
