// Clipping triangles to an outline: the outline is made counter-clockwise, split into
// triangles by cutting off ears and the triangles joined back into convex pieces where they
// can be; each triangle is then cut against each piece (one edge's half-plane at a time),
// its texture coordinates carried along the cuts.
#include "engine/skeleton/skeleton_clipper.h"

#include <algorithm>
#include <cmath>

#include "engine/skeleton/clipping_attachment.h"
#include "engine/skeleton/slot.h"

namespace engine::skeleton {

namespace {

// Outlines beyond this many corners are cut into triangles but not joined back.
constexpr size_t kMaxJoinedCorners = 64;

float cross(float ax, float ay, float bx, float by) {
  return ax * by - ay * bx;
}

// Twice the signed area of a polygon of x, y pairs (positive counter-clockwise).
float signedArea(const std::vector<float>& p) {
  float area = 0.0f;
  size_t n = p.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++)
    area += cross(p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1]);
  return area;
}

bool isConvex(const std::vector<float>& polygon) {
  size_t n = polygon.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const float* a = &polygon[((i + n - 1) % n) * 2];
    const float* b = &polygon[i * 2];
    const float* c = &polygon[((i + 1) % n) * 2];
    if (cross(b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]) < 0.0f) return false;
  }
  return true;
}

// Whether p lies inside triangle a, b, c (counter-clockwise) or on its edges.
bool inTriangle(const float* p, const float* a, const float* b, const float* c) {
  return cross(b[0] - a[0], b[1] - a[1], p[0] - a[0], p[1] - a[1]) >= 0.0f &&
         cross(c[0] - b[0], c[1] - b[1], p[0] - b[0], p[1] - b[1]) >= 0.0f &&
         cross(a[0] - c[0], a[1] - c[1], p[0] - c[0], p[1] - c[1]) >= 0.0f;
}

// Whether the point lies inside the convex counter-clockwise piece (or on its edges).
bool inPiece(const std::vector<float>& piece, float x, float y) {
  size_t n = piece.size() / 2;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    float ex = piece[i * 2] - piece[j * 2], ey = piece[i * 2 + 1] - piece[j * 2 + 1];
    if (cross(ex, ey, x - piece[j * 2], y - piece[j * 2 + 1]) < 0.0f) return false;
  }
  return true;
}

}  // namespace

void SkeletonClipper::begin(const Slot& slot, const ClippingAttachment& clip) {
  if (clipping_) return;
  clipping_ = true;
  slot_ = &slot;
  endSlot_ = clip.getEndSlot();
  outline_.resize(static_cast<size_t>(std::max(clip.getVertexCount(), 0)) * 2);
  clip.computeWorldVertices(slot, outline_.data());
  // Corners that repeat the one before them add nothing.
  size_t kept = 0;
  for (size_t i = 0; i + 1 < outline_.size(); i += 2) {
    if (kept > 0 && outline_[i] == outline_[kept - 2] && outline_[i + 1] == outline_[kept - 1])
      continue;
    outline_[kept++] = outline_[i];
    outline_[kept++] = outline_[i + 1];
  }
  outline_.resize(kept);
  while (outline_.size() >= 4 && outline_[0] == outline_[outline_.size() - 2] &&
         outline_[1] == outline_[outline_.size() - 1])
    outline_.resize(outline_.size() - 2);
  pieces_.clear();
  float area = outline_.size() >= 6 ? signedArea(outline_) : 0.0f;
  if (!(std::fabs(area) > 1e-6f)) return;  // nothing inside: everything is clipped away
  if (area < 0.0f) {
    // Counter-clockwise from here on.
    for (size_t i = 0, j = outline_.size() - 2; i < j; i += 2, j -= 2) {
      std::swap(outline_[i], outline_[j]);
      std::swap(outline_[i + 1], outline_[j + 1]);
    }
  }
  splitIntoConvexPieces();
}

void SkeletonClipper::endAfter(const Slot& slot) {
  if (clipping_ && endSlot_ >= 0 && slot.getData().index == endSlot_) end();
}

void SkeletonClipper::end() {
  clipping_ = false;
  slot_ = nullptr;
  pieces_.clear();
}

void SkeletonClipper::splitIntoConvexPieces() {
  if (isConvex(outline_)) {
    pieces_.push_back(outline_);
    return;
  }
  // Cut off ears: corners that turn left with no other corner inside their triangle.
  size_t n = outline_.size() / 2;
  std::vector<size_t> left(n);
  for (size_t i = 0; i < n; ++i)
    left[i] = i;
  std::vector<std::vector<size_t>> polygons;  // corners of each piece, by index
  auto at = [this](size_t corner) { return &outline_[corner * 2]; };
  while (left.size() > 3) {
    size_t count = left.size();
    bool cut = false;
    for (size_t i = 0; i < count && !cut; ++i) {
      size_t a = left[(i + count - 1) % count], b = left[i], c = left[(i + 1) % count];
      float turn =
          cross(at(b)[0] - at(a)[0], at(b)[1] - at(a)[1], at(c)[0] - at(b)[0], at(c)[1] - at(b)[1]);
      if (turn == 0.0f) {
        // A corner on a straight line is no corner.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
        cut = true;
        break;
      }
      if (turn < 0.0f) continue;
      bool empty = true;
      for (size_t k : left) {
        if (k == a || k == b || k == c) continue;
        if (inTriangle(at(k), at(a), at(b), at(c))) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      polygons.push_back({a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) break;  // a crossing outline: the rest is taken as it stands
  }
  if (left.size() >= 3) polygons.push_back(left);

  // Join neighbours that share an edge while the join stays convex.
  auto corners = [&](const std::vector<size_t>& polygon) {
    std::vector<float> out;
    for (size_t k : polygon) {
      out.push_back(at(k)[0]);
      out.push_back(at(k)[1]);
    }
    return out;
  };
  bool joined = n <= kMaxJoinedCorners;
  while (joined) {
    joined = false;
    for (size_t i = 0; i < polygons.size() && !joined; ++i) {
      for (size_t j = i + 1; j < polygons.size() && !joined; ++j) {
        const std::vector<size_t>& p = polygons[i];
        const std::vector<size_t>& q = polygons[j];
        for (size_t e = 0; e < p.size() && !joined; ++e) {
          size_t from = p[e], to = p[(e + 1) % p.size()];
          auto found = std::find(q.begin(), q.end(), to);
          if (found == q.end()) continue;
          size_t f = static_cast<size_t>(found - q.begin());
          if (q[(f + 1) % q.size()] != from) continue;
          // p runs from -> to, q runs to -> from: walk p from `to` round to `from`, then q
          // past `from` round to just before `to`.
          std::vector<size_t> merged;
          for (size_t k = 0; k < p.size(); ++k)
            merged.push_back(p[(e + 1 + k) % p.size()]);
          for (size_t k = 2; k < q.size(); ++k)
            merged.push_back(q[(f + k) % q.size()]);
          if (!isConvex(corners(merged))) continue;
          polygons[i] = std::move(merged);
          polygons.erase(polygons.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
    }
  }
  for (const std::vector<size_t>& polygon : polygons)
    pieces_.push_back(corners(polygon));
}

bool SkeletonClipper::clipToPiece(const std::vector<float>& piece) {
  size_t n = piece.size() / 2;
  for (size_t e = 0, prev = n - 1; e < n; prev = e++) {
    float px = piece[prev * 2], py = piece[prev * 2 + 1];
    float ex = piece[e * 2] - px, ey = piece[e * 2 + 1] - py;
    scratch_.clear();
    size_t corners = polygon_.size() / 4;
    for (size_t i = 0; i < corners; ++i) {
      const float* a = &polygon_[i * 4];
      const float* b = &polygon_[((i + 1) % corners) * 4];
      float da = cross(ex, ey, a[0] - px, a[1] - py);
      float db = cross(ex, ey, b[0] - px, b[1] - py);
      if (da >= 0.0f) scratch_.insert(scratch_.end(), a, a + 4);
      if ((da >= 0.0f) != (db >= 0.0f)) {
        float t = da / (da - db);
        for (int k = 0; k < 4; ++k)
          scratch_.push_back(a[k] + (b[k] - a[k]) * t);
      }
    }
    polygon_.swap(scratch_);
    if (polygon_.size() < 12) return false;
  }
  return true;
}

bool SkeletonClipper::clipTriangles(const float* positions, const float* uvs, size_t vertexCount,
                                    const uint16_t* indices, size_t indexCount) {
  positions_.clear();
  uvs_.clear();
  indices_.clear();
  if (pieces_.empty()) return false;
  // Wholly inside one piece: nothing to cut.
  for (const std::vector<float>& piece : pieces_) {
    bool inside = true;
    for (size_t v = 0; v < vertexCount && inside; ++v)
      inside = inPiece(piece, positions[v * 2], positions[v * 2 + 1]);
    if (inside) return true;
  }
  for (size_t t = 0; t + 2 < indexCount; t += 3) {
    for (const std::vector<float>& piece : pieces_) {
      polygon_.clear();
      for (size_t k = 0; k < 3; ++k) {
        size_t v = indices[t + k];
        if (v >= vertexCount) break;
        polygon_.insert(polygon_.end(),
                        {positions[v * 2], positions[v * 2 + 1], uvs[v * 2], uvs[v * 2 + 1]});
      }
      if (polygon_.size() != 12 || !clipToPiece(piece)) continue;
      size_t first = positions_.size() / 2;
      size_t corners = polygon_.size() / 4;
      if (first + corners > 65535) return false;  // more than one draw can index
      for (size_t c = 0; c < corners; ++c) {
        positions_.push_back(polygon_[c * 4]);
        positions_.push_back(polygon_[c * 4 + 1]);
        uvs_.push_back(polygon_[c * 4 + 2]);
        uvs_.push_back(polygon_[c * 4 + 3]);
      }
      for (size_t c = 1; c + 1 < corners; ++c) {
        indices_.push_back(static_cast<uint16_t>(first));
        indices_.push_back(static_cast<uint16_t>(first + c));
        indices_.push_back(static_cast<uint16_t>(first + c + 1));
      }
    }
  }
  return false;
}

}  // namespace engine::skeleton
