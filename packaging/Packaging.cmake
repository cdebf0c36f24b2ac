# Installation and the Debian package.
#
# `cmake --install build --prefix P` installs
#   P/lib/hollowbrake/hollowbrake          the program
#   P/share/hollowbrake/resources/         the shaders and generated assets
#   P/bin/hollowbrake                      a launcher that runs the program in
#                                          P/share/hollowbrake (the game reads
#                                          resources/ from its working folder)
#   P/share/applications/hollowbrake.desktop and
#   P/share/icons/hicolor/NxN/apps/hollowbrake.png, for the desktop's menu.
# `cpack -G DEB` in the build folder packs the same files under /usr.
include(GNUInstallDirs)

set(HOLLOWBRAKE_PROGRAM_DIR lib/hollowbrake)
set(HOLLOWBRAKE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/hollowbrake)

install(TARGETS hollowbrake RUNTIME DESTINATION ${HOLLOWBRAKE_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources DESTINATION ${HOLLOWBRAKE_DATA_DIR}
  PATTERN .generated EXCLUDE)

configure_file(${CMAKE_CURRENT_LIST_DIR}/hollowbrake.in ${CMAKE_BINARY_DIR}/packaging/hollowbrake @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/hollowbrake DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/hollowbrake.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Drawn by the asset generator in the sizes desktops look for.
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_PACKAGE_NAME hollowbrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sheep race down a hill course for one to four players")
set(CPACK_PACKAGE_DESCRIPTION "Each player pushes a woolly sheep down a hill course lined with obstacles to \
the finish flag, on one screen split for up to four players, with the keyboard or gamepads. A duck on the \
course makes its taker stronger.")
set(CPACK_PACKAGE_CONTACT "Hollowbrake developers <hollowbrake@users.noreply.invalid>")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links (GLFW, GLEW, Bullet, SDL2, libsquish,
# the OpenGL dispatch) become dependencies through dpkg-shlibdeps. The dispatch
# needs a vendor's OpenGL: Mesa's (whose drivers include the software one that
# draws on a machine without a GPU driver) unless another vendor's is there.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglx-mesa0 | libglx-vendor, libgl1-mesa-dri")
include(CPack)
