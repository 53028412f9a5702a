// Reading drawn pixels back: a rectangle of the bound framebuffer, the last
// frame of the view, and screenshots written as PNG or JPEG.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"

namespace engine {

/// A rectangle of the bound framebuffer (pixels, y up from its bottom row) as upright RGBA
/// pixels (top row first); false when GL is not ready or the rectangle is empty.
bool readFramebufferPixels(int x, int y, int width, int height, ImageData* out);
/// The same as an image; null when it cannot be read.
RefPtr<Image> readFramebufferPixels(int x, int y, int width, int height);

/// Hears whether a screenshot was written, and where.
using ScreenshotDone = std::function<void(bool ok, const std::string& path)>;

/// Writes the last frame drawn into the director's view to `path` (".png", ".jpg"
/// or ".jpeg"; JPEG without alpha). Meant for views that keep their pixels after
/// presenting (the headless view); a window view should use saveScreenshotOfNextFrame.
/// False, logged, when there is no GL view or the file cannot be written.
bool saveScreenshot(const std::string& path);

/// The same without waiting for the file: the pixels are read now and written on the
/// image writer's thread (ImageFileWriter); `done` comes on the game thread once the file
/// is written, or at once (false, logged) when there is no frame to read.
void saveScreenshotAsync(const std::string& path, ScreenshotDone done);

/// Writes the next frame the renderer draws, read before it is presented, on the image
/// writer's thread; `done` comes on the game thread once the file is written.
void saveScreenshotOfNextFrame(const std::string& path, ScreenshotDone done);

}  // namespace engine
