// Base64 decoding and zlib/gzip inflation with bounded output.
#include "engine/render/zip_utils.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace engine {

namespace {
// Inverse of the base64 alphabet, built at compile time: each character's byte indexes its 6-bit
// value, and other bytes hold -1.
constexpr std::array<int8_t, 256> makeBase64Table() {
  std::array<int8_t, 256> table{};
  // Zero cannot mark an unknown byte, because it is the value of 'A'.
  for (auto& v : table)
    v = -1;
  const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kBase64 = makeBase64Table();

bool isSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}
}  // namespace

bool ZipUtils::base64Decode(std::string_view text, std::vector<uint8_t>* out, std::string* error) {
  out->clear();
  out->reserve(text.size() / 4 * 3 + 3);
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    // A negative char would index before the table, hence the unsigned cast.
    int8_t v = kBase64[static_cast<unsigned char>(c)];
    if (v < 0 || padding > 0) {
      if (error != nullptr)
        *error = padding > 0 ? "base64 text goes on after its padding" : "not base64 text";
      out->clear();
      return false;
    }
    // Four characters gather 24 bits, high bits first: "TWFu" gives 19, 22, 5, 46, which is
    // 0x4D616E, the bytes of "Man".
    bits = (bits << 6) | static_cast<uint32_t>(v);
    if (++count == 4) {
      out->push_back(static_cast<uint8_t>(bits >> 16));
      out->push_back(static_cast<uint8_t>(bits >> 8));
      out->push_back(static_cast<uint8_t>(bits));
      bits = 0;
      count = 0;
    }
  }
  // One leftover character carries only 6 bits, too few for a byte. Missing padding is accepted,
  // and the padding count is not matched to the leftover.
  if (count == 1 || padding > 2) {
    if (error != nullptr) *error = "base64 text ends in the middle of a byte";
    out->clear();
    return false;
  }
  // Two leftover characters hold 12 bits and three hold 18; the low 4 or 2 are dropped. "TQ" gives
  // 19 * 64 + 16 = 1232, and 1232 >> 4 = 77, 'M'.
  if (count == 2) {
    out->push_back(static_cast<uint8_t>(bits >> 4));
  } else if (count == 3) {
    out->push_back(static_cast<uint8_t>(bits >> 10));
    out->push_back(static_cast<uint8_t>(bits >> 2));
  }
  return true;
}

bool ZipUtils::isGzip(const uint8_t* data, size_t size) {
  return data != nullptr && size >= 2 && data[0] == 0x1f && data[1] == 0x8b;
}

bool ZipUtils::isZlib(const uint8_t* data, size_t size) {
  // Low nibble 8 means deflate, and the two bytes read big-endian must divide by 31: 0x78 0x9C is
  // 30876 = 31 * 996.
  return data != nullptr && size >= 2 && (data[0] & 0x0f) == 8 &&
         ((static_cast<unsigned>(data[0]) << 8) | data[1]) % 31 == 0;
}

bool ZipUtils::inflate(const uint8_t* data, size_t size, std::vector<uint8_t>* out,
                       std::string* error, size_t maxBytes) {
  out->clear();
  auto fail = [&](const char* why) {
    if (error != nullptr) *error = why;
    out->clear();
    return false;
  };
  if (data == nullptr || size == 0) return fail("the compressed data is empty");
  if (!isGzip(data, size) && !isZlib(data, size)) return fail("the data is neither gzip nor zlib");
  // zlib counts input in a uInt, so a longer size would be cut by the cast below.
  if (size > static_cast<size_t>(UINT32_MAX)) return fail("the compressed data is too large");

  z_stream stream{};
  // 15 window bits + 32: zlib and gzip headers are both accepted.
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return fail("zlib could not start");
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  size_t chunk = std::clamp<size_t>(size * 4, 4096, size_t{1} << 20);
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    size_t used = out->size();
    // Reached only while the stream has not ended, so a full buffer here means more output was
    // due. It also keeps the subtraction below from wrapping.
    if (used >= maxBytes) {
      inflateEnd(&stream);
      return fail("the data inflates past its size limit");
    }
    size_t grow = std::min(chunk, maxBytes - used);
    out->resize(used + grow);
    stream.next_out = out->data() + used;
    stream.avail_out = static_cast<uInt>(grow);
    status = ::inflate(&stream, Z_NO_FLUSH);
    // Trims the buffer to the bytes really written, so the next pass appends right after them.
    out->resize(used + (grow - stream.avail_out));
    if (status == Z_STREAM_END) break;
    if (status != Z_OK) {
      inflateEnd(&stream);
      return fail(status == Z_BUF_ERROR ? "the compressed data is truncated"
                                        : "the compressed data is corrupt");
    }
    // Input used up with output room left means the end marker never came. With the output full,
    // zlib may still hold pending bytes, so the loop goes on.
    if (stream.avail_in == 0 && stream.avail_out != 0) {
      inflateEnd(&stream);
      return fail("the compressed data is truncated");
    }
  }
  inflateEnd(&stream);
  return true;
}

}  // namespace engine
