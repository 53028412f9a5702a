// The asset pack's manifests: one line per placeholder asset (an image, a tone, a tune or a font),
// read into entries that remember where they came from; bad lines are named by number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace asset_pack {

/// `frame` is a picture frame: a rectangular band a tenth of the shorter side wide round a
/// transparent middle.
enum class Shape { Rectangle, RoundedRectangle, Ellipse, Frame };

/// A colour, 0-255 per channel, straight (not premultiplied) alpha.
struct Rgba {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
  bool operator==(const Rgba&) const = default;
};

/// `image PATH WIDTHxHEIGHT SHAPE #RRGGBB[AA] [LABEL...]`
struct ImageRecipe {
  /// Pixels.
  int width = 0;
  int height = 0;
  Shape shape = Shape::Rectangle;
  Rgba color;
  /// The text written on the shape; empty: the file's base name (the node's name).
  std::string label;
  bool operator==(const ImageRecipe&) const = default;
};

/// `sound PATH SECONDS HZ` (a tone) or `music PATH SECONDS HZ` (a tune that loops).
struct SoundRecipe {
  /// Length of the sound, seconds.
  double seconds = 0.0;
  /// Pitch of the tone, or the root note of the tune, hertz.
  double hertz = 0.0;
  bool operator==(const SoundRecipe&) const = default;
};

/// `font PATH FACE`: a copy of the DejaVu file FACE (e.g. "DejaVuSans-Bold.ttf").
struct FontRecipe {
  std::string face;
  bool operator==(const FontRecipe&) const = default;
};

struct AssetEntry {
  enum class Kind { Image, Sound, Music, Font };
  Kind kind = Kind::Image;
  /// Where the asset goes, relative to the pack's root ("sound/button.mp3").
  std::string path;
  ImageRecipe image;
  SoundRecipe sound;
  FontRecipe font;
  /// "manifest name:line", for messages.
  std::string origin;

  /// Whether both describe the same file content (the origin is not compared).
  bool sameContentAs(const AssetEntry& other) const;
};

// limits of what a manifest may ask for
inline constexpr int kMaxImageSide = 4096;
inline constexpr double kMinSeconds = 0.01;
inline constexpr double kMaxSeconds = 30.0;
inline constexpr double kMinHertz = 20.0;
inline constexpr double kMaxHertz = 20000.0;

/// Reads a manifest's text. Every good line is appended to `entries`; every bad one adds a
/// message "NAME: line N: reason" to `errors`. True when no line was bad.
bool readManifest(std::string_view text, const std::string& name, std::vector<AssetEntry>* entries,
                  std::vector<std::string>* errors);

/// Drops repeats of one path that describe the same content; a path described twice in
/// different ways is an error naming both places. True when there was none.
bool mergeRepeatedPaths(std::vector<AssetEntry>* entries, std::vector<std::string>* errors);

/// Whether `path` is a safe relative path inside the pack: not empty, no leading "/", no "."
/// or ".." parts, no empty parts, no backslash or control character.
bool isSafeRelativePath(std::string_view path);

/// The text between the last "/" and the last "." of a path ("sound/button.mp3" -> "button").
std::string baseName(std::string_view path);

}  // namespace asset_pack
