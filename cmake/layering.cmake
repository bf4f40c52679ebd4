# The include layering of docs/building.md, checked on every build that
# changes a source file: a module that includes a header of a module above
# it, or a toolkit header outside src/platform/gtk and src/app, fails the
# build with the file and line (cmake/check_layering.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE _vorlix_layering_sources CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.c ${PROJECT_SOURCE_DIR}/src/*.cc ${PROJECT_SOURCE_DIR}/src/*.cpp
     ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.hpp)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/layering.stamp
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/check_layering.py ${PROJECT_SOURCE_DIR}/src
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/layering.stamp
  DEPENDS ${_vorlix_layering_sources} ${PROJECT_SOURCE_DIR}/cmake/check_layering.py
  COMMENT "Checking the include layering"
  VERBATIM)
add_custom_target(vorlix_layering ALL DEPENDS ${PROJECT_BINARY_DIR}/layering.stamp)
