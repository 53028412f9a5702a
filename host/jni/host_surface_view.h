// HostSurfaceView: the phone host's GL surface as the director's view. The host owns the
// context and keeps it current on the game thread (the thread that calls "draw one frame");
// the game draws into whatever framebuffer the host has bound, and the host presents the frame
// after the call returns.
#pragma once

#include "engine/platform/view.h"

class HostSurfaceView : public engine::View {
 public:
  /// A view of `frameSize` pixels, autoreleased.
  static HostSurfaceView* create(engine::Size frameSize);
  /// Whether a GL context is current on the calling thread. Any thread.
  static bool isContextCurrent();

  bool isOpenGLReady() const override { return true; }

 protected:
  explicit HostSurfaceView(engine::Size frameSize);
};
