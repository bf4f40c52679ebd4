# Checks a packager runs, as ctest entries (included from tests/CMakeLists.txt
# so that they can order the e2e install test too).
#
# The test package is made from this same build tree: the installed files as
# shipped, with /usr/bin/vorlix being the executable that points at the e2e
# panel server. No second build of the project.
set(VORLIX_TEST_DEB_DIR ${PROJECT_BINARY_DIR}/test-package)
set(VORLIX_TEST_DEB ${VORLIX_TEST_DEB_DIR}/vorlix_${PROJECT_VERSION}_amd64.deb)

add_test(NAME package.build
         COMMAND ${CMAKE_COMMAND} -E env --unset=DESTDIR
                 ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake
                 -B ${VORLIX_TEST_DEB_DIR} -D VORLIX_PACKAGE_PROGRAM=$<TARGET_FILE:vorlix-e2e-http>
                 -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip)
set_tests_properties(package.build PROPERTIES TIMEOUT 600 FIXTURES_SETUP vorlix_test_deb)

add_test(NAME package.lintian COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-deb.sh ${VORLIX_TEST_DEB})
set_tests_properties(package.lintian PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED vorlix_test_deb)

add_test(NAME package.desktop_file
         COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/packaging/com.vorlix.webapp.desktop)
add_test(NAME package.metainfo
         COMMAND appstreamcli validate --no-net --explain
                 ${PROJECT_BINARY_DIR}/packaging/com.vorlix.webapp.metainfo.xml)

# The install test unpacks the package built above.
set_tests_properties(${VORLIX_E2E}.test_install PROPERTIES FIXTURES_REQUIRED vorlix_test_deb)
set_property(TEST ${VORLIX_E2E}.test_install APPEND PROPERTY ENVIRONMENT "VORLIX_TEST_DEB=${VORLIX_TEST_DEB}")

# A developers' build never becomes the package: the package preset refuses
# VORLIX_DEVELOPER_TOOLS at configure time (in a scratch tree of its own).
add_test(NAME package.refuses_developer_tools
         COMMAND ${CMAKE_COMMAND} --preset package -B ${PROJECT_BINARY_DIR}/developer-tools-package
                 -DVORLIX_DEVELOPER_TOOLS=ON
         WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
set_tests_properties(package.refuses_developer_tools PROPERTIES
  TIMEOUT 120 PASS_REGULAR_EXPRESSION "VORLIX_DEVELOPER_TOOLS=ON cannot be packaged")
