// The application singleton and the context attributes.
#include "engine/platform/application.h"

#include "engine/base/log.h"

namespace engine {

namespace {
// Holds the current application object, set by the constructor, and the context attributes, which
// are static so that they can be set without an application object.
Application* s_instance = nullptr;
GLContextAttrs s_attrs;
}  // namespace

Application* Application::getInstance() {
  return s_instance;
}

Application::Application() {
  if (s_instance != nullptr)
    logWarning("Application: a second application object replaces the first");
  s_instance = this;
}

Application::~Application() {
  // If a second object has taken over, destroying the first leaves it in place.
  if (s_instance == this) s_instance = nullptr;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
  s_attrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
  return s_attrs;
}

}  // namespace engine
