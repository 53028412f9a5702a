// The TMX reader: map, tilesets (inline or .tsx), tile layers and properties, with
// every size, id and data length checked before use.
#include "engine/render/tmx_map_info.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/zip_utils.h"

namespace engine {

namespace {

// An integer attribute: `fallback` when absent; false when malformed or out of [lo, hi].
bool intAttribute(const pugi::xml_node& node, const char* name, long long fallback, long long lo,
                  long long hi, long long* out) {
  // An absent attribute yields `fallback` without a range check, so a caller can pass a value
  // below `lo` to mark a required attribute and test for it afterwards, as readMap does with -1.
  pugi::xml_attribute a = node.attribute(name);
  if (!a) {
    *out = fallback;
    return true;
  }
  // from_chars does not skip leading blanks and the check below wants the whole text consumed, so
  // spaces around the number are trimmed first.
  std::string_view text = a.value();
  while (!text.empty() && text.front() == ' ')
    text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ')
    text.remove_suffix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Requiring `end` at the end of the text turns down "12px" as well as an empty attribute. `out`
  // is left untouched on failure.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Unlike intAttribute this cannot fail the map: infinities and NaN become `fallback`, and huge
// values are clamped so that the later casts to float stay finite.
double floatAttribute(const pugi::xml_node& node, const char* name, double fallback) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return fallback;
  double v = a.as_double(fallback);
  return std::isfinite(v) ? std::clamp(v, -1.0e6, 1.0e6) : fallback;
}

// A parent without a <properties> child gives an empty map, since pugixml hands out null nodes
// that have no children. When a name occurs twice, the later value replaces the earlier one.
ValueMap readProperties(const pugi::xml_node& parent) {
  ValueMap properties;
  for (pugi::xml_node p : parent.child("properties").children("property")) {
    std::string key = p.attribute("name").value();
    if (key.empty()) continue;
    pugi::xml_attribute valueAttribute = p.attribute("value");
    // A property may carry its value as element text instead of an attribute, so the text is read
    // when the attribute is absent.
    std::string text = valueAttribute ? valueAttribute.value() : p.text().get();
    std::string type = p.attribute("type").value();
    if (type == "int") {
      long long v = 0;
      auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
      // A number that does not fit 32 bits, such as 3000000000, is kept as its text instead of
      // being cut down to an int.
      if (ec == std::errc() && v >= INT32_MIN && v <= INT32_MAX)
        properties[key] = Value(static_cast<int>(v));
      else
        properties[key] = Value(text);
    } else if (type == "float") {
      double v = std::strtod(text.c_str(), nullptr);
      properties[key] = std::isfinite(v) ? Value(v) : Value(text);
    } else if (type == "bool") {
      properties[key] = Value(text == "true" || text == "1");
    } else {
      properties[key] = Value(text);
    }
  }
  return properties;
}

// The slash stays on the result so that joinPath can simply append: "maps/a.tmx" gives "maps/",
// and a bare "a.tmx" gives "".
std::string directoryOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An empty file name stays empty instead of turning into the folder, so callers can still detect
// it.
std::string joinPath(const std::string& folder, const std::string& file) {
  if (file.empty() || FileUtils::isAbsolutePath(file)) return file;
  return folder + file;
}

// Walks the parsed document and fills a TMXMapInfo. Each failing step logs once through fail() and
// returns false, and the callers above pass that false up without logging again.
class Reader {
 public:
  // Both strings are held by reference, so they must outlive the Reader; parse meets this by
  // keeping it on its own stack.
  Reader(const std::string& name, const std::string& folder) : name_(name), folder_(folder) {}

  // Returns false in every case, so a check can log its reason and leave in one statement.
  bool fail(const std::string& why) {
    logWarning("TMX: %s: %s", name_.c_str(), why.c_str());
    return false;
  }

  // The map's own attributes are read before its children because tilesets fall back on the map's
  // tile size and layers on its width and height. On failure `out` may be half filled; parse
  // clears it.
  bool readMap(const pugi::xml_node& map, TMXMapInfo* out) {
    std::string orientation = map.attribute("orientation").value();
    if (!orientation.empty() && orientation != "orthogonal")
      return fail("only orthogonal maps are drawn, this one is " + orientation);
    if (map.attribute("infinite").as_int(0) != 0) return fail("infinite maps are not supported");
    long long w = 0, h = 0, tw = 0, th = 0;
    if (!intAttribute(map, "width", -1, 1, TMXMapInfo::kMaxSide, &w) ||
        !intAttribute(map, "height", -1, 1, TMXMapInfo::kMaxSide, &h) || w <= 0 || h <= 0)
      return fail("the map size is missing or out of range");
    // The limit per side is not enough: 4096 x 4096 is 16777216 cells, four times kMaxCells, while
    // 2048 x 2048 just fits.
    if (w * h > TMXMapInfo::kMaxCells) return fail("the map has too many cells");
    if (!intAttribute(map, "tilewidth", -1, 1, 4096, &tw) ||
        !intAttribute(map, "tileheight", -1, 1, 4096, &th) || tw <= 0 || th <= 0)
      return fail("the tile size is missing or out of range");
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->tileSize = {static_cast<float>(tw), static_cast<float>(th)};
    out->properties = readProperties(map);

    // Only direct children are visited, and layers keep their file order. A tileset may follow a
    // layer, since reading a layer does not look at the tilesets.
    for (pugi::xml_node child : map.children()) {
      std::string_view tag = child.name();
      if (tag == "tileset") {
        if (out->tilesets.size() >= static_cast<size_t>(TMXMapInfo::kMaxTilesets))
          return fail("the map has too many tilesets");
        TMXTilesetInfo tileset;
        if (!readTileset(child, out->tileSize, &tileset)) return false;
        out->tilesets.push_back(std::move(tileset));
      } else if (tag == "layer") {
        if (out->layers.size() >= static_cast<size_t>(TMXMapInfo::kMaxLayers))
          return fail("the map has too many layers");
        TMXLayerInfo layer;
        if (!readLayer(child, *out, &layer)) return false;
        out->layers.push_back(std::move(layer));
      }
      // Object groups, image layers and groups carry nothing a tile map draws.
    }
    // tilesetForGid relies on ascending first ids. The stable sort keeps file order among equal
    // ones, so the later of two such tilesets is the one found.
    std::stable_sort(
        out->tilesets.begin(), out->tilesets.end(),
        [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
    return true;
  }

 private:
  // `firstgid` and `source` come from the map's own node; everything after that comes from `set`,
  // which is either the same node or the root of the external file.
  bool readTileset(const pugi::xml_node& node, const Size& mapTileSize, TMXTilesetInfo* out) {
    long long firstGid = 1;
    // 0x1FFFFFFF is the largest id that leaves the three flip bits clear.
    if (!intAttribute(node, "firstgid", 1, 1, 0x1FFFFFFF, &firstGid))
      return fail("a tileset's firstgid is out of range");
    out->firstGid = static_cast<uint32_t>(firstGid);
    std::string folder = folder_;
    pugi::xml_node set = node;
    // Declared at function level because `set` is only a handle into this document and would
    // dangle if it were destroyed after the branch.
    pugi::xml_document external;
    if (pugi::xml_attribute source = node.attribute("source")) {
      // A .tsx file next to the map holds the tileset itself.
      std::string file = joinPath(folder_, source.value());
      std::string text;
      if (folder_.empty() || file.empty() || !FileUtils::shared().isFileExist(file) ||
          !FileUtils::shared().readFile(file, &text, FileUtils::FileKind::Layout))
        return fail(std::string("the tileset file ") + source.value() + " cannot be read");
      if (!external.load_buffer(text.data(), text.size()) || !external.child("tileset"))
        return fail(std::string("the tileset file ") + source.value() + " is not a tileset");
      set = external.child("tileset");
      // Picture paths are relative to the file that states them: with a map in "maps/" and the
      // source "sets/a.tsx", pictures are looked up from "maps/sets/".
      folder = directoryOf(file);
    }
    out->name = set.attribute("name").value();
    long long tw = 0, th = 0, spacing = 0, margin = 0;
    if (!intAttribute(set, "tilewidth", static_cast<long long>(mapTileSize.width), 1, 4096, &tw) ||
        !intAttribute(set, "tileheight", static_cast<long long>(mapTileSize.height), 1, 4096,
                      &th) ||
        !intAttribute(set, "spacing", 0, 0, 4096, &spacing) ||
        !intAttribute(set, "margin", 0, 0, 4096, &margin))
      return fail("tileset " + out->name + ": a size is out of range");
    out->tileSize = {static_cast<float>(tw), static_cast<float>(th)};
    out->spacing = static_cast<int>(spacing);
    out->margin = static_cast<int>(margin);
    if (pugi::xml_node offset = set.child("tileoffset"))
      out->tileOffset = {static_cast<float>(floatAttribute(offset, "x", 0.0)),
                         static_cast<float>(floatAttribute(offset, "y", 0.0))};
    pugi::xml_node image = set.child("image");
    if (!image || std::string_view(image.attribute("source").value()).empty())
      return fail("tileset " + out->name + " has no picture (image collections are not drawn)");
    out->imageSource = joinPath(folder, image.attribute("source").value());
    long long iw = 0, ih = 0;
    if (!intAttribute(image, "width", 0, 0, 1 << 16, &iw) ||
        !intAttribute(image, "height", 0, 0, 1 << 16, &ih))
      return fail("tileset " + out->name + ": the picture size is out of range");
    out->imageSize = {static_cast<float>(iw), static_cast<float>(ih)};
    // A tile with a missing or bad id is skipped without failing the map, and only tiles that have
    // properties are stored.
    for (pugi::xml_node tile : set.children("tile")) {
      long long id = 0;
      if (!intAttribute(tile, "id", -1, 0, 0x1FFFFFFF, &id) || id < 0) continue;
      ValueMap properties = readProperties(tile);
      if (!properties.empty())
        out->tileProperties.emplace_back(static_cast<uint32_t>(id), std::move(properties));
    }
    return true;
  }

  // Each supported encoding must end with exactly width x height entries in `tiles`; too few or
  // too many fail the layer, and with it the whole map.
  bool readLayer(const pugi::xml_node& node, const TMXMapInfo& map, TMXLayerInfo* out) {
    out->name = node.attribute("name").value();
    long long w = 0, h = 0;
    if (!intAttribute(node, "width", map.width, 1, TMXMapInfo::kMaxSide, &w) ||
        !intAttribute(node, "height", map.height, 1, TMXMapInfo::kMaxSide, &h) ||
        w * h > TMXMapInfo::kMaxCells)
      return fail("layer " + out->name + ": the size is out of range");
    out->width = static_cast<int>(w);
    out->height = static_cast<int>(h);
    out->visible = node.attribute("visible").as_int(1) != 0;
    double opacity = floatAttribute(node, "opacity", 1.0);
    // The clamp keeps the product within a byte before the cast; 0.5 gives 127.5, which rounds to
    // 128.
    out->opacity = static_cast<uint8_t>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
    out->offset = {static_cast<float>(floatAttribute(node, "offsetx", 0.0)),
                   static_cast<float>(floatAttribute(node, "offsety", 0.0))};
    out->properties = readProperties(node);

    size_t cells = static_cast<size_t>(w) * static_cast<size_t>(h);
    pugi::xml_node data = node.child("data");
    if (!data) return fail("layer " + out->name + " has no data");
    if (data.child("chunk")) return fail("layer " + out->name + ": chunked data is not supported");
    std::string encoding = data.attribute("encoding").value();
    std::string compression = data.attribute("compression").value();
    if (encoding == "base64") {
      std::vector<uint8_t> bytes;
      std::string error;
      if (!ZipUtils::base64Decode(data.text().get(), &bytes, &error))
        return fail("layer " + out->name + ": " + error);
      if (compression == "zlib" || compression == "gzip") {
        std::vector<uint8_t> inflated;
        // The output is capped by what the layer can use, so a tiny stream cannot expand without
        // bound. The extra byte lets a slightly long stream reach the size check below: a 10 x 10
        // layer needs 400 bytes and may inflate to 401.
        if (!ZipUtils::inflate(bytes.data(), bytes.size(), &inflated, &error, cells * 4 + 1))
          return fail("layer " + out->name + ": " + error);
        bytes = std::move(inflated);
      } else if (!compression.empty()) {
        return fail("layer " + out->name + ": " + compression + " compression is not supported");
      }
      // The loop below indexes four bytes per cell, so it depends on this exact match.
      if (bytes.size() != cells * 4)
        return fail("layer " + out->name + ": the data holds " + std::to_string(bytes.size() / 4) +
                    " tiles, the layer " + std::to_string(cells));
      out->tiles.resize(cells);
      for (size_t i = 0; i < cells; ++i) {
        const uint8_t* b = &bytes[i * 4];
        // Ids are stored low byte first and assembled by hand, which works on any host byte order.
        // Bytes 05 00 00 80 give 0x80000005, tile 5 with the horizontal flip flag.
        out->tiles[i] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                        (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
      }
    } else if (encoding == "csv") {
      out->tiles.reserve(cells);
      std::string_view text = data.text().get();
      size_t i = 0;
      while (i < text.size()) {
        // Commas and white space are skipped as one run, so line breaks between rows and a
        // trailing comma add no tiles.
        while (i < text.size() && (text[i] == ',' || text[i] == ' ' || text[i] == '\n' ||
                                   text[i] == '\r' || text[i] == '\t'))
          ++i;
        if (i >= text.size()) break;
        uint32_t v = 0;
        // Parsing as unsigned 32-bit leaves room for the flip flags and makes a minus sign or an
        // overflow an error.
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        if (ec != std::errc()) return fail("layer " + out->name + ": the CSV data is malformed");
        // Tested before the push, so surplus data cannot grow the vector beyond the cell count.
        if (out->tiles.size() >= cells)
          return fail("layer " + out->name + ": the CSV data holds more tiles than the layer");
        out->tiles.push_back(v);
        // A successful parse consumes at least one digit, so the loop moves forward on each turn.
        i = static_cast<size_t>(end - text.data());
      }
      if (out->tiles.size() != cells)
        return fail("layer " + out->name + ": the CSV data holds " +
                    std::to_string(out->tiles.size()) + " tiles, the layer " +
                    std::to_string(cells));
    } else if (encoding.empty()) {
      out->tiles.reserve(cells);
      for (pugi::xml_node tile : data.children("tile")) {
        long long gid = 0;
        // A <tile> without a gid counts as an empty cell. The range reaches UINT32_MAX because
        // flipped ids use the top bits.
        if (!intAttribute(tile, "gid", 0, 0, UINT32_MAX, &gid))
          return fail("layer " + out->name + ": a tile id is malformed");
        if (out->tiles.size() >= cells)
          return fail("layer " + out->name + ": the data holds more tiles than the layer");
        out->tiles.push_back(static_cast<uint32_t>(gid));
      }
      if (out->tiles.size() != cells)
        return fail("layer " + out->name + ": the data holds " + std::to_string(out->tiles.size()) +
                    " tiles, the layer " + std::to_string(cells));
    } else {
      return fail("layer " + out->name + ": the encoding " + encoding + " is not supported");
    }
    return true;
  }

  const std::string& name_;
  const std::string& folder_;
};

}  // namespace

// Finds the tile's column and row in the picture's grid. With firstGid 1, 32-pixel tiles, margin
// 1, spacing 2 and a picture 136 wide there are 4 columns; gid 7 is local tile 6, so column 2, row
// 1, at x 69, y 35.
bool TMXTilesetInfo::rectForGid(uint32_t gid, const Size& pictureSize, Rect* out) const {
  uint32_t id = gid & ~TMXMapInfo::kFlipMask;
  if (id < firstGid || tileSize.width <= 0.0f || tileSize.height <= 0.0f) return false;
  uint32_t local = id - firstGid;
  auto tw = static_cast<long long>(tileSize.width), th = static_cast<long long>(tileSize.height);
  // The last column has no gap after it, so one spacing is added to let each column count as tile
  // plus gap: 136 - 2 + 2 = 136, and 136 / 34 = 4.
  auto usable = static_cast<long long>(pictureSize.width) - 2LL * margin + spacing;
  long long columns = usable / (tw + spacing);
  if (columns <= 0) return false;
  long long col = static_cast<long long>(local) % columns;
  long long row = static_cast<long long>(local) / columns;
  // The sums are 64-bit because a large id in a one-column picture gives a row whose pixel
  // position would overflow 32 bits.
  long long x = margin + col * (tw + spacing);
  long long y = margin + row * (th + spacing);
  // Ids have no upper bound per tileset, so this is where one past the picture's last full row is
  // turned down.
  if (x + tw > static_cast<long long>(pictureSize.width) ||
      y + th > static_cast<long long>(pictureSize.height))
    return false;
  *out = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(tw),
          static_cast<float>(th)};
  return true;
}

// Takes the last tileset starting at or below the id: with sets starting at 1, 65 and 129, id 70
// belongs to the second. An id beyond a set's real tiles still returns that set, and rectForGid
// then rejects it.
const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
  uint32_t id = gid & ~kFlipMask;
  if (id == 0) return nullptr;
  const TMXTilesetInfo* found = nullptr;
  for (const TMXTilesetInfo& tileset : tilesets)
    if (tileset.firstGid <= id) found = &tileset;
  return found;
}

bool TMXMapInfo::parse(std::string_view text, const std::string& name, const std::string& folder,
                       TMXMapInfo* out) {
  *out = TMXMapInfo{};
  pugi::xml_document doc;
  pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size());
  if (!result) {
    logWarning("TMX: %s: not XML (%s at byte %lld)", name.c_str(), result.description(),
               static_cast<long long>(result.offset));
    return false;
  }
  pugi::xml_node map = doc.child("map");
  if (!map) {
    logWarning("TMX: %s: there is no <map> element", name.c_str());
    return false;
  }
  Reader reader(name, folder);
  // Clearing `out` again means a caller sees either a complete map or an empty one, never the
  // parts read before the failure.
  if (!reader.readMap(map, out)) {
    *out = TMXMapInfo{};
    return false;
  }
  return true;
}

bool TMXMapInfo::readFile(const std::string& file, TMXMapInfo* out) {
  *out = TMXMapInfo{};
  if (file.empty()) {
    logWarning("TMX: the file name is empty");
    return false;
  }
  FileUtils& files = FileUtils::shared();
  std::string path = files.fullPathForFilename(file);
  if (path.empty()) {
    logWarning("TMX: %s: the file does not exist", file.c_str());
    return false;
  }
  std::string text;
  if (!files.readFile(path, &text, FileUtils::FileKind::Layout)) return false;  // logged there
  // Log lines use the name as asked for, while the folder comes from the resolved path, so .tsx
  // files and pictures are looked up beside the file actually found.
  return parse(text, file, directoryOf(path), out);
}

}  // namespace engine
