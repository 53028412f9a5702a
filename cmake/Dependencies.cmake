# Debian packages the project builds against (installed by ./test and ./play).
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
if(WHELPWISE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(WHELPWISE_BENCH)
  find_package(benchmark REQUIRED)
endif()
