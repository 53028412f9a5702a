// The text texture atlas exported beside a skeleton: pages (one picture file each) and named
// regions on them. Reading needs no GL and may run off the game thread; the page textures are
// loaded afterwards, on the game thread, through a page loader.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/ref_ptr.h"

namespace engine {
class Texture2D;
}

namespace engine::skeleton {

/// Texture filters a page asks for.
enum class AtlasFilter {
  Nearest,
  Linear,
  MipMap,
  MipMapNearestNearest,
  MipMapLinearNearest,
  MipMapNearestLinear,
  MipMapLinearLinear,
};

/// Wrapping of texture coordinates along one axis.
enum class AtlasWrap { ClampToEdge, Repeat };

/// What a page loader hands back for one page.
struct PageTexture {
  /// The page's texture; null when it could not be had.
  RefPtr<Texture2D> texture;
  /// Size of the texture, pixels (used when the atlas does not give the page size).
  int width = 0;
  int height = 0;
};

/// Gets the texture of one page: `name` is the page file name as the atlas writes it, `path`
/// the same name in the atlas file's folder. Runs on the game thread.
using PageLoader = std::function<PageTexture(const std::string& name, const std::string& path)>;

struct AtlasPage {
  AtlasPage();
  ~AtlasPage();
  AtlasPage(const AtlasPage&) = delete;
  AtlasPage& operator=(const AtlasPage&) = delete;

  /// The page file name as written in the atlas.
  std::string name;
  /// The page file in the atlas file's folder.
  std::string path;
  /// Pixel format named by the atlas ("RGBA8888" when not given).
  std::string format = "RGBA8888";
  AtlasFilter minFilter = AtlasFilter::Nearest;
  AtlasFilter magFilter = AtlasFilter::Nearest;
  AtlasWrap uWrap = AtlasWrap::ClampToEdge;
  AtlasWrap vWrap = AtlasWrap::ClampToEdge;
  /// Whether the page's colours are already multiplied by alpha (as the atlas says).
  bool premultipliedAlpha = false;
  /// Page size, pixels; 0 until known (from the atlas or from the loaded texture).
  int width = 0;
  int height = 0;
  /// The loaded texture; null until loadPages, or when it failed.
  RefPtr<Texture2D> texture;
};

struct AtlasRegion {
  std::string name;
  /// The page the region lies on (owned by the atlas).
  AtlasPage* page = nullptr;
  /// Top-left corner on the page, pixels (y down).
  int x = 0;
  int y = 0;
  /// Packed size before rotation, pixels (the picture's size without its trimmed margins).
  int width = 0;
  int height = 0;
  /// Size of the picture before its transparent margins were trimmed, pixels.
  int originalWidth = 0;
  int originalHeight = 0;
  /// Left and bottom trimmed margins, pixels.
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  /// Frame number of a picture sequence; -1 for a single picture.
  int index = -1;
  /// Stored turned by 90 degrees on the page.
  bool rotate = false;
  /// Texture coordinates of the packed rectangle on the page, 0-1, v down.
  float u = 0.0f;
  float v = 0.0f;
  float u2 = 0.0f;
  float v2 = 0.0f;

  /// Recomputes u, v, u2, v2 from the rectangle and the page size.
  void updateTextureCoordinates();
};

// Once its pages hold textures, an atlas is released on the game thread (the textures are
// engine objects).
class Atlas {
 public:
  ~Atlas();
  Atlas(const Atlas&) = delete;
  Atlas& operator=(const Atlas&) = delete;

  /// Reads atlas text. `name` names the source in log lines; `folder` (empty or ending in
  /// "/") is where the page files are. Null, with one log line naming the source, the line
  /// and the fault, when the text is malformed. Safe off the game thread.
  static std::shared_ptr<Atlas> parse(std::string_view text, const std::string& name,
                                      const std::string& folder);
  /// Reads an atlas file through the file utilities; page files are looked up in its folder.
  /// No textures are loaded. Null with a log line on failure. Safe off the game thread.
  static std::shared_ptr<Atlas> readFile(const std::string& file);
  /// readFile, then loadPages with the default page loader. Game thread.
  static std::shared_ptr<Atlas> createFromFile(const std::string& file);

  /// Loads the texture of every page that has none with `loader` (the default page loader
  /// when empty). False when a page is left without a texture (one log line each). Game thread.
  bool loadPages(const PageLoader& loader = {});
  /// Drops the page textures (loadPages brings them back). Game thread.
  void releasePages();

  /// The first region of that name, or null.
  const AtlasRegion* findRegion(std::string_view name) const;
  const std::vector<std::unique_ptr<AtlasPage>>& getPages() const { return pages_; }
  const std::deque<AtlasRegion>& getRegions() const { return regions_; }
  /// The name given to parse (the file for readFile).
  const std::string& getName() const { return name_; }

 private:
  Atlas() = default;

  std::string name_;
  std::vector<std::unique_ptr<AtlasPage>> pages_;
  // A deque keeps region addresses stable: attachments point at their regions.
  std::deque<AtlasRegion> regions_;
  std::unordered_map<std::string, const AtlasRegion*> byName_;
};

/// The page loader used when loadPages is given none; by default it loads the page file into
/// the texture cache. Game thread.
const PageLoader& getDefaultPageLoader();
/// Replaces the default page loader (empty restores the texture-cache loader). Game thread.
void setDefaultPageLoader(PageLoader loader);

}  // namespace engine::skeleton
