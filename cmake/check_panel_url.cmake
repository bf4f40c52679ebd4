# vorlix_run_panel_url_check(url setting): stops the configure step when `url`
# is not an absolute URL, naming the build setting.
#
# The check compiles cmake/check_panel_url.cpp with the URL parser sources of
# src/base into a small program under the build directory, once: the program
# is reused until the compiler or one of those sources changes, so a
# reconfigure costs one run of it, not a compile (unoptimised: it parses one
# URL, and -O0 compiles fastest).

set(_vorlix_url_check_sources
    ${PROJECT_SOURCE_DIR}/cmake/check_panel_url.cpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url.cpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url_host.cpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url_idna.cpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url_parser.cpp
    ${PROJECT_SOURCE_DIR}/src/base/percent_encoding.cpp
    ${PROJECT_SOURCE_DIR}/src/base/utf8.cpp)
set(_vorlix_url_check_headers
    ${PROJECT_SOURCE_DIR}/src/base/error.hpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url.hpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url_host.hpp
    ${PROJECT_SOURCE_DIR}/src/base/url/url_parser.hpp
    ${PROJECT_SOURCE_DIR}/src/base/percent_encoding.hpp
    ${PROJECT_SOURCE_DIR}/src/base/utf8.hpp)

function(_vorlix_build_url_checker out_program)
  set(dir ${PROJECT_BINARY_DIR}/panel_url_check)
  set(program ${dir}/check_panel_url)
  set(${out_program} ${program} PARENT_SCOPE)

  if(NOT ICU_FOUND)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(ICU REQUIRED icu-uc icu-i18n)
  endif()
  if(CMAKE_CXX23_STANDARD_COMPILE_OPTION)
    set(std_flag ${CMAKE_CXX23_STANDARD_COMPILE_OPTION})
  else()
    set(std_flag -std=c++23)
  endif()
  set(command ${CMAKE_CXX_COMPILER} ${std_flag} -O0 -I${PROJECT_SOURCE_DIR}/src ${ICU_CFLAGS}
              ${_vorlix_url_check_sources} -o ${program} ${ICU_LDFLAGS})

  # The stamp identifies what the program was built from.
  set(identity "${command}")
  foreach(f ${_vorlix_url_check_sources} ${_vorlix_url_check_headers})
    file(SHA256 ${f} h)
    string(APPEND identity "\n${f} ${h}")
  endforeach()
  string(SHA256 stamp "${identity}")
  if(EXISTS ${program} AND EXISTS ${dir}/stamp)
    file(READ ${dir}/stamp old_stamp)
    if(old_stamp STREQUAL stamp)
      return()
    endif()
  endif()

  file(MAKE_DIRECTORY ${dir})
  file(REMOVE ${dir}/stamp)
  message(STATUS "Building the panel URL checker")
  execute_process(COMMAND ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Could not build the panel URL checker (cmake/check_panel_url.cpp):\n${out}")
  endif()
  file(WRITE ${dir}/stamp "${stamp}")
endfunction()

function(vorlix_run_panel_url_check url setting)
  if(CMAKE_CROSSCOMPILING)
    message(WARNING "Cross-compiling: ${setting} is checked only when the record is built")
    return()
  endif()
  _vorlix_build_url_checker(program)
  # The value goes through a file so that no character of it is lost to
  # argument handling.
  set(value_file ${PROJECT_BINARY_DIR}/panel_url_check/${setting}.txt)
  file(WRITE ${value_file} "${url}")
  execute_process(COMMAND ${program} ${value_file} RESULT_VARIABLE rc OUTPUT_VARIABLE reason
                  ERROR_VARIABLE reason)
  if(rc EQUAL 1)
    message(FATAL_ERROR "${setting} (\"${url}\") is not an absolute URL: ${reason}")
  elseif(NOT rc EQUAL 0)
    message(FATAL_ERROR "The panel URL checker failed on ${setting}: ${rc} ${reason}")
  endif()
endfunction()
