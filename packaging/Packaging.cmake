# Installation and the Debian package.
#
# `cmake --install build --prefix P` installs the game where Debian puts games:
#   P/games/hollowbrake                    a launcher that runs the program in
#                                          P/share/games/hollowbrake (the game
#                                          reads resources/ from its working folder)
#   P/lib/games/hollowbrake/hollowbrake    the program
#   P/share/games/hollowbrake/resources/   the shaders and generated assets
#   P/share/man/man6/hollowbrake.6.gz      the manual page
#   P/share/doc/hollowbrake/               the copyright file and the changelog
#   P/share/applications/io.github.hollowbrake.hollowbrake.desktop,
#   P/share/icons/hicolor/NxN/apps/hollowbrake.png and
#   P/share/metainfo/io.github.hollowbrake.hollowbrake.metainfo.xml, for the
#                                          desktop's menu and software centres.
# `cpack -G DEB` in the build folder packs the same files under /usr.
include(GNUInstallDirs)

# The desktop entry's and the AppStream component's name.
set(HOLLOWBRAKE_APP_ID io.github.hollowbrake.hollowbrake)
set(HOLLOWBRAKE_LAUNCHER_DIR games)
set(HOLLOWBRAKE_PROGRAM_DIR lib/games/hollowbrake)
set(HOLLOWBRAKE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/hollowbrake)
set(HOLLOWBRAKE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/hollowbrake)
# The launcher reaches the prefix by this path from its own folder.
file(RELATIVE_PATH HOLLOWBRAKE_LAUNCHER_TO_PREFIX /prefix/${HOLLOWBRAKE_LAUNCHER_DIR} /prefix)

install(TARGETS hollowbrake RUNTIME DESTINATION ${HOLLOWBRAKE_PROGRAM_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources DESTINATION ${HOLLOWBRAKE_DATA_DIR}
  PATTERN .generated EXCLUDE)

configure_file(${CMAKE_CURRENT_LIST_DIR}/hollowbrake.in ${CMAKE_BINARY_DIR}/packaging/hollowbrake @ONLY)
install(PROGRAMS ${CMAKE_BINARY_DIR}/packaging/hollowbrake DESTINATION ${HOLLOWBRAKE_LAUNCHER_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${HOLLOWBRAKE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${HOLLOWBRAKE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Drawn by the asset generator in the sizes desktops look for.
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The manual page and the changelog are installed compressed as Debian wants
# them: at gzip's highest level, without a name or time stamp in the header,
# so the same sources give the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(HOLLOWBRAKE_COMPRESSED_DOCS)
foreach(doc hollowbrake.6 changelog)
  set(compressed ${CMAKE_BINARY_DIR}/packaging/${doc}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_LIST_DIR}/${doc} > ${compressed}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${doc}
    COMMENT "Compressing ${doc}" VERBATIM)
  list(APPEND HOLLOWBRAKE_COMPRESSED_DOCS ${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${HOLLOWBRAKE_COMPRESSED_DOCS})
install(FILES ${CMAKE_BINARY_DIR}/packaging/hollowbrake.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
  DESTINATION ${HOLLOWBRAKE_DOC_DIR})

set(CPACK_PACKAGE_NAME hollowbrake)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sheep race down a hill course for one to four players")
# Lines of at most 79 columns: the package tools show them as they are.
set(CPACK_PACKAGE_DESCRIPTION [[
Each player pushes a woolly sheep down a hill course lined with trees,
stones, a barn, barrels, straw bales and scarecrows to the finish flag.
Up to four players share one screen, split into a view for each, and
play with the keyboard or gamepads. A duck waits on the course: the sheep
that reaches it first pushes harder for the rest of the race.
.
The course is drawn with OpenGL 3.3, with shadows, a sky, dust and
volumetric wool; a machine without a graphics driver of its own plays
it with Mesa's software renderer at a lower resolution.]])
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
