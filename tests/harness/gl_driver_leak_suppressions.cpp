// LeakSanitizer's suppressions for tests that draw through Mesa or open SDL: the drivers keep
// allocations for the whole process; they are not the engine's leaks. Linked as an object so
// the sanitizer runtime finds the function without anything else referring to it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libEGL_mesa\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libglapi\n"
         "leak:libSDL2\nleak:libdrm\n";
}
