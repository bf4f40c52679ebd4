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
  vorlix_layer(${name} DEPS ${M_DEPS})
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
  vorlix_layer(platform_gtk DEPS vorlix_platform)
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

# The web-process extension (src/platform/gtk/web_extension/): a module the
# engine's content process loads, which tags each posted message with the
# frame that posted it. The content process is an uninstrumented binary, so
# the module is built without the sanitizers (an instrumented module cannot
# load there) and links only the engine's web-extension library. It goes to
# <build>/web-extensions, where an executable in the build folder finds it,
# and is installed to <libdir>/vorlix/web-extensions.
function(vorlix_web_extension)
  pkg_check_modules(WEBEXT REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
  add_library(vorlix_web_extension MODULE
              ${PROJECT_SOURCE_DIR}/src/platform/gtk/web_extension/frame_messages.c)
  set_target_properties(vorlix_web_extension PROPERTIES
    OUTPUT_NAME vorlix-frame-messages
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/web-extensions
    C_VISIBILITY_PRESET hidden
    COMPILE_OPTIONS "-Wall;-Wextra;-Werror"
    LINK_OPTIONS "-Wl,--no-undefined")
  target_include_directories(vorlix_web_extension PRIVATE ${PROJECT_SOURCE_DIR}/src)
  # The module calls only GLib and the engine, so the linker's default
  # --as-needed would leave libc out of its dependencies, which packaging
  # checks rightly refuse for a shared object.
  target_link_libraries(vorlix_web_extension PRIVATE "-Wl,--push-state,--no-as-needed" c
                        "-Wl,--pop-state" PkgConfig::WEBEXT)
  install(TARGETS vorlix_web_extension
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vorlix/web-extensions)

  # Where the executable looks for it at run time, relative to itself.
  file(RELATIVE_PATH installed_dir ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_LIBDIR}/vorlix/web-extensions)
  target_compile_definitions(vorlix_platform_gtk PRIVATE
    VORLIX_WEB_EXTENSION_INSTALLED_DIR="${installed_dir}"
    VORLIX_WEB_EXTENSION_FILE="$<TARGET_FILE_NAME:vorlix_web_extension>")
  add_dependencies(vorlix_platform_gtk vorlix_web_extension)
endfunction()
