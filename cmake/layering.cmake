# The include layering, checked on every build that changes a source file: a
# module that includes a header of a module above it, or a toolkit header
# outside src/platform/gtk and src/startup, fails the build with the file and line
# (cmake/check_layering.py).
#
# The order is the module libraries' own dependencies: vorlix_module() and
# vorlix_gtk_backend() record each module's vorlix_* dependencies with
# vorlix_layer(), and vorlix_write_layers() writes them to
# <build>/module_graph.json, which the check reads. The graph is written in
# the CMakeLists.txt and nowhere else.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(VORLIX_MODULE_GRAPH ${PROJECT_BINARY_DIR}/module_graph.json)

# vorlix_layer(<module> DEPS <libraries...>): <module> builds on the vorlix_*
# libraries among <libraries> (others, such as PkgConfig::ICU, are not
# modules of the tree).
function(vorlix_layer name)
  cmake_parse_arguments(L "" "" "DEPS" ${ARGN})
  set(below "")
  foreach(dep ${L_DEPS})
    if(dep MATCHES "^vorlix_(.+)$")
      list(APPEND below "\"${CMAKE_MATCH_1}\"")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES below)
  list(JOIN below ", " below)
  set_property(GLOBAL APPEND PROPERTY VORLIX_LAYERS "  \"${name}\": [${below}]")
endfunction()

# Writes the recorded graph (only when it changed, so an unchanged configure
# does not rerun the check) and adds the check to the build.
function(vorlix_write_layers)
  get_property(layers GLOBAL PROPERTY VORLIX_LAYERS)
  list(JOIN layers ",\n" layers)
  file(CONFIGURE OUTPUT ${VORLIX_MODULE_GRAPH} CONTENT "{\n${layers}\n}\n" @ONLY)

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/*.c ${PROJECT_SOURCE_DIR}/src/*.cc ${PROJECT_SOURCE_DIR}/src/*.cpp
       ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.hpp)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/layering.stamp
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/check_layering.py
            ${PROJECT_SOURCE_DIR}/src ${VORLIX_MODULE_GRAPH}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/layering.stamp
    DEPENDS ${sources} ${VORLIX_MODULE_GRAPH} ${PROJECT_SOURCE_DIR}/cmake/check_layering.py
    COMMENT "Checking the include layering"
    VERBATIM)
  add_custom_target(vorlix_layering ALL DEPENDS ${PROJECT_BINARY_DIR}/layering.stamp)
endfunction()
