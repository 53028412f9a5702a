// The EGL surfaceless context and the frame's framebuffer object.
#include "engine/render/headless_gl_view.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "engine/base/log.h"
#include "engine/render/gl.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"

namespace engine {

namespace {
// The outcome of the one attempt to set up EGL: ok is set only after every step has worked,
// otherwise reason says which one failed.
struct EglContext {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  bool ok = false;
  std::string reason;
};

// Matches whole names in a space-separated list. Looking for "EGL_KHR_image" in
// "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by '_' and is passed over, and the
// second one counts. A null list has no extensions.
bool hasExtension(const char* list, const char* name) {
  if (list == nullptr) return false;
  size_t n = std::strlen(name);
  for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + n, name)) {
    bool starts = p == list || p[-1] == ' ';
    bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

// Made once and kept for the process: textures and programs live in it across views.
EglContext& sharedContext() {
  // The lambda runs on the first call only, so a failure is kept too: later calls return the same
  // reason without trying again.
  static EglContext egl = [] {
    EglContext c;
    // Without a display this query gives the client extensions, which must be known before a
    // platform display can be asked for. It returns null where EGL does not support such a query.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
      c.reason = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
      return c;
    }
    // An extension function is not sure to be exported by the library, so its address is looked up
    // at run time.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
      c.reason = "eglGetPlatformDisplayEXT is missing";
      return c;
    }
    c.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (c.display == EGL_NO_DISPLAY || eglInitialize(c.display, &major, &minor) != EGL_TRUE) {
      c.reason = "eglInitialize failed on the surfaceless platform";
      return c;
    }
    // Selects the API that eglCreateContext makes a context for, so it has to come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    // Name and value pairs closed by EGL_NONE; the sizes are minimums.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_DEPTH_SIZE,
                                       24,
                                       EGL_STENCIL_SIZE,
                                       8,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked as well.
    if (eglChooseConfig(c.display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1) {
      // Drawing goes to a framebuffer object, so a context without a config serves too.
      if (!hasExtension(eglQueryString(c.display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        c.reason = "no EGL config with RGBA8, depth 24 and stencil 8 for GL ES 2";
        return c;
      }
      config = nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    c.context = eglCreateContext(c.display, config, EGL_NO_CONTEXT, contextAttributes);
    if (c.context == EGL_NO_CONTEXT) {
      c.reason = "eglCreateContext failed for GL ES 2";
      return c;
    }
    // With no surface there is no default framebuffer to draw to, which is why each view makes its
    // own framebuffer object.
    if (eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context) != EGL_TRUE) {
      c.reason = "eglMakeCurrent without a surface failed";
      return c;
    }
    c.ok = true;
    return c;
  }();
  return egl;
}
}  // namespace

// The first call does the EGL setup and leaves the context current on the calling thread.
bool HeadlessGLView::isAvailable() {
  return sharedContext().ok;
}

// Empty when the context is available.
std::string HeadlessGLView::unavailableReason() {
  return sharedContext().reason;
}

HeadlessGLView* HeadlessGLView::create(const std::string& name, Size frameSize) {
  if (!isAvailable()) {
    logError("HeadlessGLView %s: %s", name.c_str(), unavailableReason().c_str());
    return nullptr;
  }
  auto* view = new HeadlessGLView(name, frameSize);
  if (!view->createFramebuffer()) {
    // The view still holds the reference it was made with, so releasing it destroys it;
    // autorelease is only for a view that is handed out.
    view->release();
    return nullptr;
  }
  view->autorelease();
  return view;
}

HeadlessGLView::HeadlessGLView(const std::string& name, Size frameSize) : View(name, frameSize) {}

HeadlessGLView::~HeadlessGLView() {
  deleteFramebuffer();
}

// Builds the colour and depth-stencil buffers at the current frame size, replacing any earlier
// ones, and leaves the framebuffer bound and cleared. On failure framebuffer_ is 0, which the read
// methods take as nothing to read.
bool HeadlessGLView::createFramebuffer() {
  EglContext& egl = sharedContext();
  if (!egl.ok) return false;
  // GL calls act on the current context, so it is made current before the old objects are deleted.
  eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context);
  deleteFramebuffer();
  Size size = getFrameSize();
  // Fractions are cut off, so a width of 800.6 gives 800 pixels and one of 0.5 gives 0, which is
  // refused below.
  pixelsWide_ = static_cast<int>(size.width);
  pixelsHigh_ = static_cast<int>(size.height);
  if (pixelsWide_ <= 0 || pixelsHigh_ <= 0 || pixelsWide_ > 16384 || pixelsHigh_ > 16384) {
    logError("HeadlessGLView %s: frame size %dx%d refused", getName().c_str(), pixelsWide_,
             pixelsHigh_);
    return false;
  }
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, pixelsWide_, pixelsHigh_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glGenRenderbuffers(1, &depthStencilBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencilBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, pixelsWide_, pixelsHigh_);
  // GL ES 2.0 has no combined attachment point, so the one packed buffer is attached twice, for
  // depth and for stencil.
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                            depthStencilBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            depthStencilBuffer_);
  // The sized formats come from extensions, so whether the driver accepts this combination is
  // known only by asking.
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    logError("HeadlessGLView %s: the framebuffer is incomplete (0x%x)", getName().c_str(), status);
    deleteFramebuffer();
    return false;
  }
  // New buffers have undefined contents; the clear makes a view that is read before its first
  // frame opaque black.
  glViewport(0, 0, pixelsWide_, pixelsHigh_);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  return true;
}

// Can be called repeatedly: ids are zeroed after deletion and zero ids are skipped. Both the
// destructor and createFramebuffer() rely on this.
void HeadlessGLView::deleteFramebuffer() {
  if (!sharedContext().ok) return;
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colorBuffer_ != 0) glDeleteRenderbuffers(1, &colorBuffer_);
  if (depthStencilBuffer_ != 0) glDeleteRenderbuffers(1, &depthStencilBuffer_);
  framebuffer_ = colorBuffer_ = depthStencilBuffer_ = 0;
}

void HeadlessGLView::setFrameSize(Size pixels) {
  View::setFrameSize(pixels);
  // Compares whole pixels, so going from 800.2 to 800.9 keeps the buffers. A real change rebuilds
  // them, and the picture drawn so far is lost.
  if (framebuffer_ != 0 && (static_cast<int>(pixels.width) != pixelsWide_ ||
                            static_cast<int>(pixels.height) != pixelsHigh_))
    createFramebuffer();
}

void HeadlessGLView::makeCurrent() {
  EglContext& egl = sharedContext();
  if (!egl.ok) return;
  // Switching contexts can be costly, so it is skipped when ours is current. The framebuffer is
  // bound regardless, because another view or a render target may have bound its own in the same
  // context.
  if (eglGetCurrentContext() != egl.context)
    eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void HeadlessGLView::swapBuffers() {
  // The pixels stay in the framebuffer object; make sure they are drawn.
  if (framebuffer_ != 0) glFlush();
}

// Nothing to shut down here: the destructor frees the framebuffer, and the context stays for other
// views.
void HeadlessGLView::end() {}

RefPtr<Image> HeadlessGLView::readPixels() {
  if (framebuffer_ == 0) return nullptr;
  // Another view's framebuffer could be bound, and the read takes whatever is bound.
  makeCurrent();
  return readFramebufferPixels(0, 0, pixelsWide_, pixelsHigh_);
}

// Counts y upwards from the bottom row, as GL does. A position outside the frame gives alpha 0,
// which differs from the opaque black of a cleared frame, {0, 0, 0, 255}.
Color4B HeadlessGLView::readPixel(int x, int y) {
  if (framebuffer_ == 0 || x < 0 || y < 0 || x >= pixelsWide_ || y >= pixelsHigh_)
    return {0, 0, 0, 0};
  makeCurrent();
  uint8_t p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace engine
