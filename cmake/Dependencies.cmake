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
