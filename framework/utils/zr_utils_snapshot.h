// ZRUtils: screen capture and the last screenshot, written to files, the temporary folder and
// the host's photo album (library whelpwise_framework_snapshot).
#pragma once

#include <string>

#include "engine/base/rect.h"

namespace engine {
class Image;
class Node;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace ZRUtils {

// ---- screen capture and the last screenshot ----
// The last screenshot is either an image (a capture) or a file; the image is also cached as
// a texture under kLastScreenShotKey. Captures need GL: without it they give null.

/// The texture cache key of the captured image.
inline constexpr const char* kLastScreenShotKey = "_K_ZR_SC";
/// Renders `node` into a picture of `rect` (design points, world space; an empty rectangle
/// means the visible area), at the screen's pixel size when `frameSize`. The picture becomes
/// the last screenshot; its texture, or null (logged) when nothing could be drawn.
engine::Texture2D* captureScreen(engine::Node* node, const engine::Rect& rect, bool frameSize);
engine::Texture2D* captureScreen(engine::Node* node, bool frameSize);
/// The render texture's picture (upright) becomes the last screenshot; its texture or null.
engine::Texture2D* captureScreenFromRender(engine::RenderTexture* renderTexture);
/// The picture file becomes the last screenshot; its texture, or null when it cannot be
/// loaded (then nothing is held).
engine::Texture2D* captureScreenFromFile(const std::string& file);
/// The texture of the held image, else of the held file, else null.
engine::Texture2D* getLastScreenShotTexture();
/// The held image, or null.
engine::Image* getLastScreenShotImage();
/// Forgets the last screenshot and drops its cached texture.
void releaseLastScreenShot();
/// Writes the last screenshot to `path` (PNG or JPEG by its extension; `asJpeg` drops
/// alpha). `unpremultiply` divides the colours of a held image by alpha in the written copy
/// only. False (logged) when nothing is held or the file cannot be written.
bool saveLastScreenShot(const std::string& path, bool asJpeg, bool unpremultiply);
/// Writes it as "screenshot.jpg" / "screenshot.png" in the host's temporary folder; the
/// path written, or "" (logged) when there is no folder or the write fails.
std::string saveLastScreenShot(bool asJpeg, bool unpremultiply);
/// Writes it into the host's album folder as prefix + local time (+ "_2", "_3"... when that
/// name is taken) + extension, hands the file to the host and shows "Success!". False
/// (logged, no message) when the file could not be written.
bool saveLastScreenShotToSystemAlbum(const std::string& prefix, bool asJpeg, bool unpremultiply);

}  // namespace ZRUtils
