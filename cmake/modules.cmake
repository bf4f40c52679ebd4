# One static library per source folder, so that a module builds and tests on
# its own and the include arrows stay visible in the link graph.
function(vorlix_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/src/platform/gtk/")
  file(GLOB js CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/js/*.js)
  if(js)
    vorlix_embed_scripts(${name} "${js}" embedded)
    list(APPEND srcs ${embedded})
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(vorlix_${name} STATIC ${srcs})
  target_include_directories(vorlix_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(vorlix_${name} PUBLIC ${M_DEPS})
endfunction()

# The GTK backend is its own library: the only place (with src/app) that
# includes GTK or WebKitGTK headers.
function(vorlix_gtk_backend)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/gtk/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(vorlix_platform_gtk STATIC ${srcs})
  target_include_directories(vorlix_platform_gtk PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vorlix_platform_gtk PUBLIC vorlix_platform PkgConfig::GTK)
endfunction()

# Page scripts are real .js files; each becomes a string constant
# vorlix::js::<module>_<stem> declared in <generated>/js/<module>_scripts.hpp.
function(vorlix_embed_scripts module files out_var)
  set(hdr ${PROJECT_BINARY_DIR}/generated/js/${module}_scripts.hpp)
  set(cpp ${PROJECT_BINARY_DIR}/generated/js/${module}_scripts.cpp)
  add_custom_command(
    OUTPUT ${hdr} ${cpp}
    COMMAND ${CMAKE_COMMAND} -DMODULE=${module} "-DFILES=${files}" -DHDR=${hdr} -DCPP=${cpp}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_scripts.cmake
    VERBATIM
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed_scripts.cmake
    COMMENT "Embedding ${module} page scripts")
  set(${out_var} ${cpp} PARENT_SCOPE)
endfunction()
