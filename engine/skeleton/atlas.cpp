// Reading the text atlas format: blocks of a page line followed by page properties and
// regions, each region a name line followed by its indented properties.
#include "engine/skeleton/atlas.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/skeleton/texture_cache_page_loader.h"

namespace engine::skeleton {

namespace {

// Largest coordinate or size accepted, pixels: beyond any texture a GPU can hold.
constexpr float kMaxPixels = 65536.0f;

// Strips spaces, tabs and carriage returns from both ends, so text with CRLF line ends reads the
// same as text with LF. The result is a view into the caller's text; blank input gives an empty
// view.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
    --e;
  return s.substr(b, e - b);
}

// Folds only A to Z, so the result does not depend on the locale; other bytes must match exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Splits "a, b, c" into trimmed fields.
std::vector<std::string_view> splitFields(std::string_view value) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  while (true) {
    size_t comma = value.find(',', start);
    // Empty fields are kept, so that malformed lists fail later: "4,,5" gives three fields and
    // misses a count of two, while "4," gives two and fails on the empty number.
    fields.push_back(
        trim(value.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

bool parseNumber(std::string_view s, float* out) {
  // std::from_chars accepts a minus sign but not a leading plus, so the plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  float v = 0.0f;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole field must be consumed, so "12px" fails. The finite check turns away "inf" and
  // "nan", which from_chars accepts.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// Reads exactly `count` numbers within [-kMaxPixels, kMaxPixels]; whole pixels are rounded.
bool parseNumbers(std::string_view value, size_t count, float* out) {
  std::vector<std::string_view> fields = splitFields(value);
  if (fields.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!parseNumber(fields[i], &out[i]) || std::fabs(out[i]) > kMaxPixels) return false;
  }
  return true;
}

// Rounds to the nearest integer, halves away from zero: "2.5" becomes 3. The kMaxPixels limit in
// parseNumbers keeps the conversion within int. A refused negative can leave `out` partly written,
// so callers use it only after success.
bool parsePixels(std::string_view value, size_t count, int* out, bool allowNegative) {
  float v[4] = {};
  // `v` has room for four numbers, so a larger count must be refused before parseNumbers writes to
  // it.
  if (count > 4 || !parseNumbers(value, count, v)) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!allowNegative && v[i] < 0.0f) return false;
    out[i] = static_cast<int>(std::lround(v[i]));
  }
  return true;
}

// Compares whole names, so "MipMap" does not match "MipMapLinearLinear". An unknown name leaves
// `out` untouched.
bool parseFilter(std::string_view s, AtlasFilter* out) {
  static constexpr std::pair<std::string_view, AtlasFilter> kNames[] = {
      {"Nearest", AtlasFilter::Nearest},
      {"Linear", AtlasFilter::Linear},
      {"MipMap", AtlasFilter::MipMap},
      {"MipMapNearestNearest", AtlasFilter::MipMapNearestNearest},
      {"MipMapLinearNearest", AtlasFilter::MipMapLinearNearest},
      {"MipMapNearestLinear", AtlasFilter::MipMapNearestLinear},
      {"MipMapLinearLinear", AtlasFilter::MipMapLinearLinear},
  };
  for (const auto& [name, filter] : kNames) {
    if (equalsIgnoreCase(s, name)) {
      *out = filter;
      return true;
    }
  }
  return false;
}

bool parseBool(std::string_view s, bool* out) {
  if (equalsIgnoreCase(s, "true")) {
    *out = true;
    return true;
  }
  if (equalsIgnoreCase(s, "false")) {
    *out = false;
    return true;
  }
  return false;
}

// The reader's state while going through the lines.
class AtlasReader {
 public:
  // Both strings are held by reference and must outlive the reader. One reader serves one text,
  // since read does not reset the line number or the open page and region.
  AtlasReader(const std::string& name, const std::string& folder) : name_(name), folder_(folder) {}

  // Fills the atlas; false after logging the first fault.
  bool read(std::string_view text, std::vector<std::unique_ptr<AtlasPage>>* pages,
            std::deque<AtlasRegion>* regions) {
    pages_ = pages;
    regions_ = regions;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    size_t pos = 0;
    // The empty piece after a final newline also counts as a line; it closes the open block as any
    // blank line does.
    while (pos <= text.size()) {
      size_t nl = text.find('\n', pos);
      std::string_view line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
      ++lineNumber_;
      if (!readLine(line)) return false;
      if (nl == std::string_view::npos) break;
      pos = nl + 1;
    }
    // The text may end without a blank line, in which case the last region is still open here.
    if (!finishRegion()) return false;
    if (pages_->empty()) {
      logError("atlas %s: no page", name_.c_str());
      return false;
    }
    return true;
  }

 private:
  // The result is always false, so a caller can log and give up in one statement. read stops at
  // the first false, which keeps it to one log line.
  bool fail(const std::string& what) {
    logError("atlas %s: line %d: %s", name_.c_str(), lineNumber_, what.c_str());
    return false;
  }

  // page_ and region_ decide what a line means. After a blank line "hero.png" opens a page, "size:
  // 64,64" then sets the page, "head" opens a region, and "xy: 2,2" goes to that region.
  bool readLine(std::string_view raw) {
    if (raw.find('\0') != std::string_view::npos) return fail("NUL byte in the text");
    std::string_view line = trim(raw);
    if (line.empty()) {
      // A blank line ends the page block: the next name line opens a new page.
      if (!finishRegion()) return false;
      page_ = nullptr;
      return true;
    }
    // Only the first colon splits the line, so a value may contain more of them.
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      if (!finishRegion()) return false;
      if (page_ == nullptr) return openPage(line);
      return openRegion(line);
    }
    std::string_view key = trim(line.substr(0, colon));
    std::string_view value = trim(line.substr(colon + 1));
    // The region is tested first because page_ stays set while a region is open. The other order
    // would send a region's "size" to the page.
    if (region_ != nullptr) return readRegionProperty(key, value);
    if (page_ != nullptr) return readPageProperty(key, value);
    return fail("property \"" + std::string(key) + "\" before any page");
  }

  // The vector holds pointers to pages, so page_ and the regions' page pointers stay valid when it
  // grows.
  bool openPage(std::string_view name) {
    auto page = std::make_unique<AtlasPage>();
    page->name = std::string(name);
    page->path = folder_ + page->name;
    page_ = page.get();
    pages_->push_back(std::move(page));
    return true;
  }

  bool openRegion(std::string_view name) {
    regions_->emplace_back();
    region_ = &regions_->back();
    region_->name = std::string(name);
    region_->page = page_;
    // This flag belongs to one region. Left set by the previous one, it would stop finishRegion
    // from filling in the original size.
    haveOrig_ = false;
    return true;
  }

  bool readPageProperty(std::string_view key, std::string_view value) {
    if (key == "size") {
      int wh[2];
      if (!parsePixels(value, 2, wh, false)) return bad(key, value);
      page_->width = wh[0];
      page_->height = wh[1];
    } else if (key == "format") {
      page_->format = std::string(value);
    } else if (key == "filter") {
      std::vector<std::string_view> f = splitFields(value);
      if (f.size() != 2 || !parseFilter(f[0], &page_->minFilter) ||
          !parseFilter(f[1], &page_->magFilter))
        return bad(key, value);
    } else if (key == "repeat") {
      // Both axes are reset first, so a second "repeat" line replaces the earlier one: "x"
      // followed by "y" leaves only v repeating.
      page_->uWrap = AtlasWrap::ClampToEdge;
      page_->vWrap = AtlasWrap::ClampToEdge;
      if (value == "x") {
        page_->uWrap = AtlasWrap::Repeat;
      } else if (value == "y") {
        page_->vWrap = AtlasWrap::Repeat;
      } else if (value == "xy") {
        page_->uWrap = page_->vWrap = AtlasWrap::Repeat;
      } else if (value != "none") {
        return bad(key, value);
      }
    } else if (key == "pma") {
      if (!parseBool(value, &page_->premultipliedAlpha)) return bad(key, value);
    }
    // Other page keys ("scale" and future ones) do not change how the page is drawn here.
    return true;
  }

  bool readRegionProperty(std::string_view key, std::string_view value) {
    if (key == "rotate") {
      bool rotate = false;
      // The value may be a word or an angle: "90" is no boolean, so it falls through to the number
      // test and means the same as "true".
      if (parseBool(value, &rotate)) {
        region_->rotate = rotate;
      } else {
        float degrees = 0.0f;
        if (!parseNumber(value, &degrees)) return bad(key, value);
        if (degrees == 90.0f) {
          region_->rotate = true;
        } else if (degrees == 0.0f) {
          region_->rotate = false;
        } else {
          return bad(key, value);  // only quarter turns one way are packed
        }
      }
    } else if (key == "xy") {
      int xy[2];
      if (!parsePixels(value, 2, xy, false)) return bad(key, value);
      region_->x = xy[0];
      region_->y = xy[1];
    } else if (key == "size") {
      int wh[2];
      if (!parsePixels(value, 2, wh, false)) return bad(key, value);
      region_->width = wh[0];
      region_->height = wh[1];
    } else if (key == "bounds") {
      int b[4];
      if (!parsePixels(value, 4, b, false)) return bad(key, value);
      region_->x = b[0];
      region_->y = b[1];
      region_->width = b[2];
      region_->height = b[3];
    } else if (key == "orig") {
      int wh[2];
      if (!parsePixels(value, 2, wh, false)) return bad(key, value);
      region_->originalWidth = wh[0];
      region_->originalHeight = wh[1];
      haveOrig_ = true;
    } else if (key == "offset") {
      float xy[2];
      // Fractions survive here but not under "offsets", which reads whole pixels: 1.5 stays 1.5
      // here and becomes 2 there.
      if (!parseNumbers(value, 2, xy)) return bad(key, value);
      region_->offsetX = xy[0];
      region_->offsetY = xy[1];
    } else if (key == "offsets") {
      int o[4];
      if (!parsePixels(value, 4, o, true)) return bad(key, value);
      region_->offsetX = static_cast<float>(o[0]);
      region_->offsetY = static_cast<float>(o[1]);
      region_->originalWidth = o[2];
      region_->originalHeight = o[3];
      haveOrig_ = true;
    } else if (key == "index") {
      int index = 0;
      // Negative values are allowed because -1 marks a single picture.
      if (!parsePixels(value, 1, &index, true)) return bad(key, value);
      region_->index = index;
    }
    // "split", "pad" (nine-slice data) and unknown keys are not used by skeletons.
    return true;
  }

  // Does nothing when no region is open, so it can be called wherever one might end. The original
  // size is settled here, not when "size" is read, because the keys can come in any order; without
  // "orig" or "offsets" the picture counts as untrimmed.
  bool finishRegion() {
    if (region_ == nullptr) return true;
    if (!haveOrig_) {
      region_->originalWidth = region_->width;
      region_->originalHeight = region_->height;
    }
    // Runs after all the region's keys are in, as it needs the final rectangle and rotation. If
    // the page has no declared size, the coordinates stay 0 until loadPages.
    region_->updateTextureCoordinates();
    region_ = nullptr;
    return true;
  }

  bool bad(std::string_view key, std::string_view value) {
    return fail("bad \"" + std::string(key) + "\" value \"" + std::string(value) + "\"");
  }

  const std::string& name_;
  const std::string& folder_;
  std::vector<std::unique_ptr<AtlasPage>>* pages_ = nullptr;
  std::deque<AtlasRegion>* regions_ = nullptr;
  // Both pointers are null at the start and after a blank line, when the next name opens a page. A
  // region is open only while a page is.
  AtlasPage* page_ = nullptr;
  AtlasRegion* region_ = nullptr;
  bool haveOrig_ = false;
  int lineNumber_ = 0;
};

// The choice follows the part of the name that applies within a picture: MipMapLinearNearest
// becomes linear, MipMapNearestLinear nearest.
uint32_t glFilter(AtlasFilter filter) {
  // Textures carry no mipmaps here, so the mipmap filters read the full-size picture.
  return filter == AtlasFilter::Nearest || filter == AtlasFilter::MipMapNearestNearest ||
                 filter == AtlasFilter::MipMapNearestLinear
             ? texparam::kNearest
             : texparam::kLinear;
}

// A power of two has a single bit set: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass the bit
// test, hence the first condition.
bool isPowerOfTwo(int n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// The page's filters and wrapping, as far as the texture allows (GL ES 2 repeats only
// power-of-two textures).
void applyPageParameters(const AtlasPage& page, Texture2D* texture) {
  // Both sides must qualify even if just one axis repeats; otherwise the page is clamped without a
  // log line.
  bool canRepeat = isPowerOfTwo(texture->getPixelsWide()) && isPowerOfTwo(texture->getPixelsHigh());
  TexParams params;
  params.minFilter = glFilter(page.minFilter);
  params.magFilter = glFilter(page.magFilter);
  params.wrapS =
      page.uWrap == AtlasWrap::Repeat && canRepeat ? texparam::kRepeat : texparam::kClampToEdge;
  params.wrapT =
      page.vWrap == AtlasWrap::Repeat && canRepeat ? texparam::kRepeat : texparam::kClampToEdge;
  if (!(texture->getTexParameters() == params)) texture->setTexParameters(params);
}

// The static is made on first use, so it is ready however early it is called. The getter and the
// setter share this one object.
PageLoader& defaultPageLoader() {
  static PageLoader loader = loadPageFromTextureCache;
  return loader;
}

}  // namespace

AtlasPage::AtlasPage() = default;
AtlasPage::~AtlasPage() = default;

// Example: on a 256 x 128 page, a turned 40 x 20 region at (64, 32) covers 20 x 40 pixels, so u =
// 0.25, v = 0.25, u2 = 84 / 256 = 0.328 and v2 = 72 / 128 = 0.5625.
void AtlasRegion::updateTextureCoordinates() {
  // Without a page size there is nothing to divide by, so the old coordinates are kept.
  if (page == nullptr || page->width <= 0 || page->height <= 0) return;
  float pw = static_cast<float>(page->width), ph = static_cast<float>(page->height);
  // A turned region occupies height x width pixels on the page.
  float w = static_cast<float>(rotate ? height : width);
  float h = static_cast<float>(rotate ? width : height);
  u = static_cast<float>(x) / pw;
  v = static_cast<float>(y) / ph;
  u2 = (static_cast<float>(x) + w) / pw;
  v2 = (static_cast<float>(y) + h) / ph;
}

Atlas::~Atlas() = default;

std::shared_ptr<Atlas> Atlas::parse(std::string_view text, const std::string& name,
                                    const std::string& folder) {
  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Atlas> atlas(new Atlas());
  atlas->name_ = name;
  AtlasReader reader(name, folder);
  if (!reader.read(text, &atlas->pages_, &atlas->regions_)) return nullptr;
  // emplace ignores a name already present, so the first of several equal names wins; the others
  // are still reachable through getRegions.
  for (const AtlasRegion& region : atlas->regions_)
    atlas->byName_.emplace(region.name, &region);
  return atlas;
}

std::shared_ptr<Atlas> Atlas::readFile(const std::string& file) {
  std::string text;
  if (!FileUtils::shared().readFile(file, &text, FileUtils::FileKind::Skeleton)) {
    logError("atlas %s: cannot be read", file.c_str());
    return nullptr;
  }
  // The slash stays in the folder because page names are appended directly: "ui/hero.atlas" gives
  // "ui/", and "hero.atlas" gives an empty folder.
  size_t slash = file.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
  return parse(text, file, folder);
}

// An atlas whose text was read is returned even if some page textures failed to load, so a
// non-null result does not mean every page can be drawn.
std::shared_ptr<Atlas> Atlas::createFromFile(const std::string& file) {
  std::shared_ptr<Atlas> atlas = readFile(file);
  if (atlas) atlas->loadPages();
  return atlas;
}

// Pages that hold a texture are skipped, so a repeated call retries just the missing ones. One
// failure does not stop the pages after it.
bool Atlas::loadPages(const PageLoader& loader) {
  const PageLoader& use = loader ? loader : getDefaultPageLoader();
  bool allLoaded = true;
  for (auto& page : pages_) {
    if (page->texture) continue;
    PageTexture loaded;
    if (use) loaded = use(page->name, page->path);
    if (!loaded.texture) {
      logError("atlas %s: page %s: no texture", name_.c_str(), page->name.c_str());
      allLoaded = false;
      continue;
    }
    page->texture = loaded.texture;
    applyPageParameters(*page, page->texture.get());
    // The size taken here outlives releasePages, so a later reload skips this step and keeps the
    // coordinates.
    if ((page->width <= 0 || page->height <= 0) && loaded.width > 0 && loaded.height > 0) {
      // Region coordinates are in the page's pixels: a page without a declared size takes
      // the texture's, and its regions get their texture coordinates now.
      page->width = loaded.width;
      page->height = loaded.height;
      for (AtlasRegion& region : regions_)
        if (region.page == page.get()) region.updateTextureCoordinates();
    }
  }
  return allLoaded;
}

// Page sizes and region coordinates stay, and so do pointers to regions.
void Atlas::releasePages() {
  for (auto& page : pages_)
    page->texture = nullptr;
}

// The map's keys are std::string, so each lookup builds one from the view. The result points into
// the atlas and must not outlive it.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const PageLoader& getDefaultPageLoader() {
  return defaultPageLoader();
}

// The stored loader is never left empty, so loadPages without an argument has a function to call.
void setDefaultPageLoader(PageLoader loader) {
  defaultPageLoader() = loader ? std::move(loader) : PageLoader(loadPageFromTextureCache);
}

}  // namespace engine::skeleton
