# Panel URL handling at configure time.

# Stops the configure step when a panel-URL build setting is not an absolute
# URL. The check runs the project's own URL parser (the same one the record
# build uses at run time), compiled by try_run from src/base.
function(vorlix_panel_url_check url setting)
  # Filled in with the URL parser: see cmake/check_panel_url.cpp.
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/cmake/check_panel_url.cpp)
    message(WARNING "URL check not available yet; ${setting} not validated")
    return()
  endif()
  include(${PROJECT_SOURCE_DIR}/cmake/check_panel_url.cmake)
  vorlix_run_panel_url_check("${url}" "${setting}")
endfunction()

# An executable is main.cpp + vorlix_lib + one generated definition of the
# compiled-in panel URL. FIXED_KEY (tests only) replaces the invocation key
# drawn at launch; DEVELOPER_TOOLS makes it a developers' build (inspector,
# console on standard error).
function(vorlix_add_executable name url)
  cmake_parse_arguments(ARG "DEVELOPER_TOOLS" "FIXED_KEY" "" ${ARGN})
  set(VORLIX_URL_TEXT "${url}")
  set(VORLIX_FIXED_KEY "${ARG_FIXED_KEY}")
  if(ARG_DEVELOPER_TOOLS)
    set(VORLIX_DEVELOPER_TOOLS_VALUE true)
  else()
    set(VORLIX_DEVELOPER_TOOLS_VALUE false)
  endif()
  set(gen ${PROJECT_BINARY_DIR}/generated/panel_url_${name}.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/panel_url.cpp.in ${gen} @ONLY)
  add_executable(${name} ${PROJECT_SOURCE_DIR}/src/main.cpp ${gen})
  target_link_libraries(${name} PRIVATE vorlix_lib)
endfunction()
