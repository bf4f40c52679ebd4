# One static library per source folder, so that a module builds and tests on
# its own and the include arrows stay visible in the link graph.
# LAYER_ALSO names modules this one may include but does not link: src/app
# may name either backend, and links the one the build chose.
function(vorlix_module name)
  cmake_parse_arguments(M "" "" "DEPS;LAYER_ALSO" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  # The platform's subfolders (glib/, gtk/, gtk4/) are libraries of their own.
  list(FILTER srcs EXCLUDE REGEX "/src/platform/[^/]+/")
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
  vorlix_layer(${name} DEPS ${M_DEPS} ${M_LAYER_ALSO})
endfunction()

# src/platform/<folder> as the library vorlix_platform_<folder>: glib/ (the
# GLib-only pieces both backends share) and the chosen backend, gtk/ (GTK 3 +
# WebKitGTK 4.1) or gtk4/ (GTK 4 + WebKitGTK 6.0), the only places (with
# src/app) that include toolkit headers. LINK: libraries outside the tree.
function(vorlix_platform_library folder)
  cmake_parse_arguments(M "" "" "DEPS;LINK" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/${folder}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(vorlix_platform_${folder} STATIC ${srcs})
  target_include_directories(vorlix_platform_${folder} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(vorlix_platform_${folder} PUBLIC ${M_DEPS} ${M_LINK})
  vorlix_layer(platform_${folder} DEPS ${M_DEPS})
endfunction()

# The backend VORLIX_TOOLKIT names is built; the other is only declared in the
# module graph, so that the layering check still reads its folder. One
# executable never links both toolkits.
function(vorlix_backends)
  set(shared vorlix_platform_glib vorlix_platform)
  if(VORLIX_TOOLKIT STREQUAL "gtk3")
    vorlix_platform_library(gtk DEPS ${shared} LINK PkgConfig::GTK)
    vorlix_layer(platform_gtk4 DEPS ${shared})
  else()
    vorlix_platform_library(gtk4 DEPS ${shared} LINK PkgConfig::GTK)
    vorlix_layer(platform_gtk DEPS ${shared})
  endif()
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

# The web-process extension (src/platform/<backend>/web_extension/): a
# module the engine's content process loads, which tags each posted message
# with the frame that posted it. Each engine API has its own (4.1:
# WebKitWebExtension, 6.0: WebKitWebProcessExtension); both have the same file
# name and folder. The content process is an uninstrumented binary, so the
# module is built without the sanitizers (an instrumented module cannot load
# there) and links only the engine's extension library. It goes to
# <build>/web-extensions, where an executable in the build folder finds it,
# and is installed to <libdir>/vorlix/web-extensions.
function(vorlix_web_extension)
  if(VORLIX_TOOLKIT STREQUAL "gtk3")
    set(folder gtk)
    set(source frame_messages.c)
    pkg_check_modules(WEBEXT REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)
  else()
    set(folder gtk4)
    set(source gtk4_frame_messages.c)
    pkg_check_modules(WEBEXT REQUIRED IMPORTED_TARGET webkitgtk-web-process-extension-6.0)
  endif()
  add_library(vorlix_web_extension MODULE
              ${PROJECT_SOURCE_DIR}/src/platform/${folder}/web_extension/${source})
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

  # Where the executable looks for it at run time, relative to itself
  # (platform/glib/web_extension_dir.cpp).
  file(RELATIVE_PATH installed_dir ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_LIBDIR}/vorlix/web-extensions)
  target_compile_definitions(vorlix_platform_glib PRIVATE
    VORLIX_WEB_EXTENSION_INSTALLED_DIR="${installed_dir}"
    VORLIX_WEB_EXTENSION_FILE="$<TARGET_FILE_NAME:vorlix_web_extension>")
  add_dependencies(vorlix_platform_${folder} vorlix_web_extension)
endfunction()
