// Application: the game's entry points, called by the host (the desktop player
// or a phone's runtime) when the process has launched and when it goes to the
// background and comes back.
#pragma once

#include "engine/platform/language.h"

namespace engine {

/// The frame buffer the game asks for.
struct GLContextAttrs {
  int redBits = 8;
  int greenBits = 8;
  int blueBits = 8;
  int alphaBits = 8;
  int depthBits = 24;
  int stencilBits = 8;
};

class Application {
 public:
  /// The one application object (null before one is constructed).
  static Application* getInstance();

  Application();
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Asked before the surface exists; call setGLContextAttrs here.
  virtual void initGLContextAttrs() {}
  /// The process has launched; set up the director and run the first scene.
  virtual bool applicationDidFinishLaunching() = 0;
  /// The app went to the background.
  virtual void applicationDidEnterBackground() = 0;
  /// The app is coming back to the foreground.
  virtual void applicationWillEnterForeground() = 0;

  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();
  LanguageType getCurrentLanguage() const { return currentLanguage(); }
};

}  // namespace engine
