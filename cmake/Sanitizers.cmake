# WHELPWISE_SANITIZE=address,undefined or thread: applied to every target.
set(WHELPWISE_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined | thread)")
if(WHELPWISE_SANITIZE)
  add_compile_options(-fsanitize=${WHELPWISE_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${WHELPWISE_SANITIZE})
endif()

# Fuzz builds instrument every library for coverage; only the fuzz targets link libFuzzer's main.
if(WHELPWISE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
