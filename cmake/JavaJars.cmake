# The project's Java archives: compiled by javac for Java 17, every lint warning an error.
include(UseJava)
function(whelpwise_jar name)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME" "SOURCES;INCLUDE_JARS" ${ARGN})
  set(CMAKE_JAVA_COMPILE_FLAGS -encoding UTF-8 --release 17 -Xlint:all -Werror)
  add_jar(${name} SOURCES ${ARG_SOURCES} INCLUDE_JARS ${ARG_INCLUDE_JARS}
    OUTPUT_NAME ${ARG_OUTPUT_NAME})
endfunction()
