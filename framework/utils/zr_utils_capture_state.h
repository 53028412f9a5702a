// ZRUtils: whether a screen capture is rendering, read by the framework's layers while they
// draw and set by the capture (zr_utils_snapshot.h).
#pragma once

namespace ZRUtils {

// ---- capture state read by sprites and layers ----

/// True while a screen capture renders.
inline bool s_isCaptureScreen = false;
/// The current capture is at the screen's pixel size.
inline bool s_isCaptureScreenFrameSize = false;

}  // namespace ZRUtils
