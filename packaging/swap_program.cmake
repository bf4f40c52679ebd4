# Runs inside cpack after the install step: when VORLIX_PACKAGE_PROGRAM names
# another executable (`cpack -D VORLIX_PACKAGE_PROGRAM=...`), it becomes
# /usr/bin/vorlix. The tests use this to package the executable that points at
# their local panel server, with everything else exactly as shipped.
if(NOT VORLIX_PACKAGE_PROGRAM)
  return()
endif()
set(_bin "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/bin/vorlix")
if(NOT EXISTS "${_bin}")
  message(FATAL_ERROR "swap_program: ${_bin} was not installed")
endif()
file(COPY_FILE "${VORLIX_PACKAGE_PROGRAM}" "${_bin}")
execute_process(COMMAND strip --remove-section=.comment --remove-section=.note --strip-unneeded "${_bin}"
                RESULT_VARIABLE _stripped)
if(NOT _stripped EQUAL 0)
  message(FATAL_ERROR "swap_program: unable to strip ${_bin}")
endif()
