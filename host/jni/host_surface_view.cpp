// The host's surface: nothing to make current or present, the host does both.
#include "host/jni/host_surface_view.h"

#include <EGL/egl.h>

HostSurfaceView* HostSurfaceView::create(engine::Size frameSize) {
  auto* view = new HostSurfaceView(frameSize);
  view->autorelease();
  return view;
}

bool HostSurfaceView::isContextCurrent() {
  return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

HostSurfaceView::HostSurfaceView(engine::Size frameSize) : View("whelpwise", frameSize) {}
