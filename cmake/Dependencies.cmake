# Debian packages the project builds against (installed by ./test and ./play).
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
if(WHELPWISE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(WHELPWISE_BENCH)
  find_package(benchmark REQUIRED)
endif()

# audio: SDL2 and SDL2_mixer for the SDL_mixer backend (libsdl2-dev, libsdl2-mixer-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(WHELPWISE_SDL2_MIXER REQUIRED IMPORTED_TARGET sdl2 SDL2_mixer)
# The asset pack encodes its MP3 sounds with LAME (libmp3lame-dev).
pkg_check_modules(WHELPWISE_LAME REQUIRED IMPORTED_TARGET lame)

# render: GL ES 2 through EGL (libegl-dev, libgles-dev), XML property lists
# (libpugixml-dev); stb's image headers (libstb-dev) are compiled in; SDL2 for
# the desktop player's window view (libsdl2-dev).
find_package(PkgConfig REQUIRED)
pkg_check_modules(WHELPWISE_RENDER_GL REQUIRED IMPORTED_TARGET egl glesv2)
pkg_check_modules(WHELPWISE_PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(WHELPWISE_SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_path(WHELPWISE_STB_INCLUDE_DIR stb/stb_image.h REQUIRED)

# skeleton: JSON through rapidjson (rapidjson-dev, headers only; member order is kept).
find_path(WHELPWISE_RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)

# host bridge: jni.h and libjvm of the JDK (openjdk-17-jdk-headless), javac and jar for the
# Java side of the phone library, java for its test. The Debian JDK 17 is preferred when
# JAVA_HOME does not say otherwise.
if(NOT DEFINED JAVA_HOME AND NOT DEFINED ENV{JAVA_HOME}
   AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64/include/jni.h)
  set(JAVA_HOME /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(JNI REQUIRED)
find_package(Java 17 REQUIRED COMPONENTS Runtime Development)

# render extras (labels, particles, tile maps): FreeType (libfreetype-dev) for TrueType labels,
# zlib (zlib1g-dev) for compressed particle textures and tile-map layers. DejaVu Sans
# (fonts-dejavu-core) is the system-font fallback, read at run time.
find_package(Freetype REQUIRED)
find_package(ZLIB REQUIRED)

# physics: Box2D 2.4 (libbox2d-dev; headers <box2d/box2d.h>, imported target box2d::box2d).
find_package(box2d REQUIRED)
