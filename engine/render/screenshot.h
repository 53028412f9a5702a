// Reading drawn pixels back: a rectangle of the bound framebuffer, the last
// frame of the view, and screenshots written as PNG or JPEG.
#pragma once

#include <functional>
#include <string>

#include "engine/base/ref_ptr.h"
#include "engine/render/image.h"

namespace engine {

/// A rectangle of the bound framebuffer (pixels, y up from its bottom row) as an
/// upright RGBA image (top row first); null when GL is not ready or the rectangle is empty.
RefPtr<Image> readFramebufferPixels(int x, int y, int width, int height);

/// Writes the last frame drawn into the director's view to `path` (".png", ".jpg"
/// or ".jpeg"; JPEG without alpha). Meant for views that keep their pixels after
/// presenting (the headless view); a window view should use saveScreenshotOfNextFrame.
/// False, logged, when there is no GL view or the file cannot be written.
bool saveScreenshot(const std::string& path);

/// Writes the next frame the renderer draws, before it is presented; `done` gets
/// whether it worked and the path.
void saveScreenshotOfNextFrame(const std::string& path,
                               std::function<void(bool ok, const std::string& path)> done);

}  // namespace engine
