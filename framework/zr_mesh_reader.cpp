// ZRMeshReader: OBJ statements into meshes (shared vertices per mesh, fan-triangulated faces,
// normals made from the faces where the file has none) and clip statements into clips.
#include "framework/zr_mesh_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "engine/base/log.h"

namespace {

// The lines of a text with "\r" and comments removed, numbered from 1.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  bool next(std::string_view* line) {
    // Uses > rather than >= because position_ may equal the size: a text ending in a newline
    // yields one last empty line, and only then does position_ pass the end.
    if (position_ > text_.size()) return false;
    size_t end = text_.find('\n', position_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view raw = text_.substr(position_, end - position_);
    position_ = end + 1;
    ++number_;
    size_t comment = raw.find('#');
    // The cut applies anywhere in the line, so a name containing "#" loses the rest.
    if (comment != std::string_view::npos) raw = raw.substr(0, comment);
    *line = raw;
    return true;
  }
  int number() const { return number_; }

 private:
  std::string_view text_;
  size_t position_ = 0;
  int number_ = 0;
};

// Counting "\r" as a space is what drops the carriage return of a CRLF line end, which LineReader
// leaves in the line.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// The tokens are views into the caller's text, so they must not outlive it.
std::vector<std::string_view> splitTokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isSpace(line[i]))
      ++i;
    size_t start = i;
    while (i < line.size() && !isSpace(line[i]))
      ++i;
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
  return tokens;
}

bool parseFloat(std::string_view token, float* out) {
  // from_chars takes no leading "+"; OBJ exporters sometimes write one.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  float value = 0.0f;
  auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  // The number has to use up the whole token, so "1.5x" is refused rather than read as 1.5.
  if (result.ec != std::errc() || result.ptr != token.data() + token.size()) return false;
  // from_chars accepts "inf" and "nan", which would otherwise spread into boxes and matrices.
  if (!std::isfinite(value)) return false;
  *out = value;
  return true;
}

// On failure, the values before the bad one have already been written to out.
bool parseFloats(const std::vector<std::string_view>& tokens, size_t first, size_t count,
                 float* out) {
  if (tokens.size() < first + count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!parseFloat(tokens[first + i], &out[i])) return false;
  }
  return true;
}

// An OBJ index (1-based, or negative from the end) into a list of `size` entries; -1 when it
// is absent (empty text), -2 when it is malformed or out of range.
long resolveIndex(std::string_view token, size_t size) {
  if (token.empty()) return -1;
  long value = 0;
  auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  if (result.ec != std::errc() || result.ptr != token.data() + token.size()) return -2;
  const long count = static_cast<long>(size);
  // With 4 entries, 1 gives 0 and 4 gives 3, while -1 gives 3 and -4 gives 0. Index 0 fits neither
  // case and falls through to -2.
  if (value > 0 && value <= count) return value - 1;
  if (value < 0 && -value <= count) return count + value;
  return -2;
}

// One corner of a face as zero-based indices, -1 meaning absent. Corners share a vertex only when
// all three indices match, so one position with two normals becomes two vertices.
struct FaceCorner {
  long position = -1;
  long texCoord = -1;
  long normal = -1;
  bool operator==(const FaceCorner&) const = default;
};

struct FaceCornerHash {
  size_t operator()(const FaceCorner& c) const {
    // The shifts keep equal indices from cancelling out, which matters for corners such as 5/5/5.
    return std::hash<long>()(c.position) ^ (std::hash<long>()(c.texCoord) << 1) ^
           (std::hash<long>()(c.normal) << 2);
  }
};

// The mesh being read: its vertices shared by equal corners.
struct MeshBuilder {
  ZRMeshData data;
  std::unordered_map<FaceCorner, uint16_t, FaceCornerHash> corners;
  // Runs parallel to data.vertices: true where the file gave the normal, false where it is summed
  // from faces.
  std::vector<bool> hasNormal;
};

// Feeds statements one by one into current_, which finishMesh closes and appends to meshes_. The
// position, texture coordinate and normal lists last for the whole text because OBJ indices keep
// counting across groups. name_ is a reference, so the caller's string must outlive the parser.
class ModelParser {
 public:
  ModelParser(const std::string& name, std::vector<ZRMeshData>* meshes)
      : name_(name), meshes_(meshes) {}

  bool parse(std::string_view text) {
    LineReader lines(text);
    std::string_view line;
    // Faces may come before any "o" or "g", and their mesh needs a name too.
    current_.data.name = "mesh";
    while (lines.next(&line)) {
      std::vector<std::string_view> tokens = splitTokens(line);
      if (tokens.empty()) continue;
      line_ = lines.number();
      if (!statement(tokens)) return false;
    }
    // No later group statement closes the last mesh, so it would be lost without this call.
    finishMesh();
    return true;
  }

 private:
  bool fail(const char* reason) {
    engine::logWarning("model %s: line %d: %s", name_.c_str(), line_, reason);
    return false;
  }

  bool statement(const std::vector<std::string_view>& tokens) {
    std::string_view keyword = tokens[0];
    if (keyword == "v") {
      float p[3];
      // Numbers after the third are ignored, such as an optional w.
      if (!parseFloats(tokens, 1, 3, p)) return fail("\"v\" needs three numbers");
      positions_.push_back({p[0], p[1], p[2]});
    } else if (keyword == "vt") {
      float t[2] = {0.0f, 0.0f};
      if (!parseFloats(tokens, 1, 1, t)) return fail("\"vt\" needs a number");
      if (tokens.size() > 2 && !parseFloat(tokens[2], &t[1])) return fail("\"vt\": bad number");
      // OBJ counts v from the bottom of the picture; textures here start at the top.
      texCoords_.push_back({t[0], 1.0f - t[1]});
    } else if (keyword == "vn") {
      float n[3];
      if (!parseFloats(tokens, 1, 3, n)) return fail("\"vn\" needs three numbers");
      normals_.push_back(engine::Vec3{n[0], n[1], n[2]}.normalized());
    } else if (keyword == "f") {
      return face(tokens);
    } else if (keyword == "o" || keyword == "g") {
      // Must come before the new name is set, since finishMesh stores the old mesh under its own
      // name and then resets current_.
      finishMesh();
      current_.data.name = tokens.size() > 1 ? std::string(tokens[1]) : "mesh";
    }
    // Materials, smoothing groups, lines, points and clip statements are not the model's.
    return true;
  }

  bool face(const std::vector<std::string_view>& tokens) {
    if (tokens.size() < 4) return fail("\"f\" needs three vertices");
    std::vector<uint16_t> polygon;
    polygon.reserve(tokens.size() - 1);
    for (size_t i = 1; i < tokens.size(); ++i) {
      std::string_view token = tokens[i];
      std::string_view parts[3];
      size_t partCount = 0;
      size_t start = 0;
      // "3//7" splits into "3", "" and "7", and the empty middle part resolves to -1. "3/4" stops
      // after two parts, leaving the normal absent.
      while (partCount < 3) {
        size_t slash = token.find('/', start);
        parts[partCount++] = token.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
      }
      FaceCorner corner;
      // Indices resolve against the lists as read so far, so a face can only use entries above it,
      // and -1 means the latest one at this line.
      corner.position = resolveIndex(parts[0], positions_.size());
      corner.texCoord = partCount > 1 ? resolveIndex(parts[1], texCoords_.size()) : -1;
      corner.normal = partCount > 2 ? resolveIndex(parts[2], normals_.size()) : -1;
      // A position is required, so both -1 and -2 fail; the other two may be absent and fail only
      // on -2.
      if (corner.position < 0 || corner.texCoord == -2 || corner.normal == -2) {
        return fail("\"f\": a vertex index is malformed or out of range");
      }
      auto found = current_.corners.find(corner);
      if (found != current_.corners.end()) {
        polygon.push_back(found->second);
        continue;
      }
      // Checked only for a new corner, before it is added, so the highest index is 65534 and fits
      // in 16 bits. Reused corners cost nothing.
      if (current_.data.vertices.size() >= ZRMeshReader::kMaxVerticesPerMesh) {
        return fail("a mesh has more than 65535 vertices");
      }
      ZRMeshVertex vertex;
      vertex.position = positions_[static_cast<size_t>(corner.position)];
      if (corner.texCoord >= 0) vertex.texCoord = texCoords_[static_cast<size_t>(corner.texCoord)];
      if (corner.normal >= 0) vertex.normal = normals_[static_cast<size_t>(corner.normal)];
      auto index = static_cast<uint16_t>(current_.data.vertices.size());
      current_.data.vertices.push_back(vertex);
      current_.hasNormal.push_back(corner.normal >= 0);
      current_.corners.emplace(corner, index);
      polygon.push_back(index);
    }
    // Fans out from the first corner: a polygon of five gives (0,1,2), (0,2,3) and (0,3,4). This
    // covers convex polygons; a concave one may get triangles outside its outline.
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
      // The count runs over the whole model, unlike the vertex limit, which starts again with each
      // mesh.
      if (++triangles_ > ZRMeshReader::kMaxTriangles) return fail("the model has too many faces");
      uint16_t a = polygon[0], b = polygon[i], c = polygon[i + 1];
      current_.data.indices.insert(current_.data.indices.end(), {a, b, c});
      addFaceNormal(a, b, c);
    }
    return true;
  }

  // Vertices the file gave no normal get the sum of their faces' normals.
  void addFaceNormal(uint16_t a, uint16_t b, uint16_t c) {
    auto& v = current_.data.vertices;
    // The cross product is left unnormalised, so its length is twice the triangle's area and
    // larger faces weigh more in the sum. Its direction follows the corner order.
    engine::Vec3 n = (v[b].position - v[a].position).cross(v[c].position - v[a].position);
    for (uint16_t i : {a, b, c}) {
      if (!current_.hasNormal[i]) v[i].normal = v[i].normal + n;
    }
  }

  void finishMesh() {
    // A group without faces adds no mesh, but the reset below still runs.
    if (!current_.data.indices.empty()) {
      for (size_t i = 0; i < current_.data.vertices.size(); ++i) {
        if (!current_.hasNormal[i]) {
          engine::Vec3 n = current_.data.vertices[i].normal.normalized();
          // Zero-area faces can leave a sum with no direction, so +z stands in to keep the normal
          // at unit length.
          current_.data.vertices[i].normal = n.length() > 0.0f ? n : engine::Vec3{0, 0, 1};
        }
      }
      meshes_->push_back(std::move(current_.data));
    }
    // The corner map has to go along with the vertices, because its indices point into the mesh
    // just closed.
    current_ = MeshBuilder{};
  }

  const std::string& name_;
  std::vector<ZRMeshData>* meshes_;
  int line_ = 0;
  size_t triangles_ = 0;
  std::vector<engine::Vec3> positions_;
  std::vector<engine::Vec2> texCoords_;
  std::vector<engine::Vec3> normals_;
  MeshBuilder current_;
};

}  // namespace

bool ZRMeshReader::readModel(std::string_view text, const std::string& name,
                             std::vector<ZRMeshData>* meshes) {
  if (meshes == nullptr) return false;
  // Meshes gather here first, so a failed parse leaves the caller's vector untouched.
  std::vector<ZRMeshData> result;
  ModelParser parser(name, &result);
  if (!parser.parse(text)) return false;
  *meshes = std::move(result);
  return true;
}

// Collects clips in a local list, attaches each key to the latest clip, and sorts the tracks once
// all lines are read. The caller's list is replaced only on success.
bool ZRMeshReader::readClips(std::string_view text, const std::string& name,
                             std::vector<ZRMeshClipData>* clips) {
  if (clips == nullptr) return false;
  std::vector<ZRMeshClipData> result;
  LineReader lines(text);
  std::string_view line;
  auto fail = [&](const char* reason) {
    engine::logWarning("animation %s: line %d: %s", name.c_str(), lines.number(), reason);
    return false;
  };
  while (lines.next(&line)) {
    std::vector<std::string_view> tokens = splitTokens(line);
    if (tokens.empty()) continue;
    if (tokens[0] == "clip") {
      float duration = 0.0f;
      // Exactly three tokens are required, so a clip name cannot contain spaces.
      if (tokens.size() != 3 || !parseFloat(tokens[2], &duration) || duration < 0.0f) {
        return fail("\"clip\" needs a name and a duration of 0 or more seconds");
      }
      result.push_back(ZRMeshClipData{std::string(tokens[1]), duration, {}});
    } else if (tokens[0] == "key") {
      if (result.empty()) return fail("\"key\" before any \"clip\"");
      float values[10];
      // The twelve tokens are the keyword, the mesh name, the time and nine pose numbers. The time
      // goes to values[0] and the pose to values[1] through values[9].
      if (tokens.size() != 12 || !parseFloats(tokens, 3, 9, values + 1) ||
          !parseFloat(tokens[2], &values[0]) || values[0] < 0.0f) {
        return fail("\"key\" needs a mesh name, a time of 0 or more and nine numbers");
      }
      ZRMeshKey key;
      key.time = values[0];
      key.translation = {values[1], values[2], values[3]};
      key.rotation = {values[4], values[5], values[6]};
      key.scale = {values[7], values[8], values[9]};
      // Creates the track on a mesh's first key. Mesh names are not checked against any model
      // here.
      result.back().tracks[std::string(tokens[1])].push_back(key);
    }
  }
  for (ZRMeshClipData& clip : result) {
    for (auto& [mesh, keys] : clip.tracks) {
      // Keys may be written in any order, but ZRMeshClip::sample needs them sorted. The stable
      // sort keeps keys of equal time in file order.
      std::stable_sort(keys.begin(), keys.end(),
                       [](const ZRMeshKey& a, const ZRMeshKey& b) { return a.time < b.time; });
    }
  }
  *clips = std::move(result);
  return true;
}
