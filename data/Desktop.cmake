# Ormelo as a program of a Linux desktop: the icon rendered from ormelo.svg at the theme's sizes
# (bundled into the program as the fallback of its window and tray icon), the desktop entry, the
# AppStream file, the man page, the package's documents and their install rules.
# Included from src/CMakeLists.txt, so that the rendered icons can feed ormelo_framework's resources.
include(GNUInstallDirs)

# The desktop entry's name is the program's window identity: the Wayland app id
# (QGuiApplication::desktopFileName) and the X11 window class, both "Ormelin".
set(ORMELO_DESKTOP_ID Ormelin)
set(ORMELO_ICON_NAME ormelo)
# AppStream asks for a reverse domain name; a distributor may set its own.
set(ORMELO_APPSTREAM_ID "org.ormelo.Ormelin" CACHE STRING "AppStream component id")
# The package's maintainer, also named in its changelog. The project has no mail address of its
# own: ".invalid" (RFC 2606) says so, and a distributor sets its own contact here.
set(ORMELO_MAINTAINER "Ormelo project <ormelo@ormelo.invalid>" CACHE STRING "Debian package maintainer")
set(ORMELO_ICON_SIZES 16 22 24 32 48 64 128 256)

set(ORMELO_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(ORMELO_GEN_DIR ${PROJECT_BINARY_DIR}/generated)
set(ORMELO_ICON_SVG ${ORMELO_DATA_DIR}/${ORMELO_ICON_NAME}.svg)

# ---- icons: PNGs at every size, rendered at build time ----
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ORMELO_ICON_PNGS)
foreach(size ${ORMELO_ICON_SIZES})
  set(png ${ORMELO_GEN_DIR}/icons/${size}/${ORMELO_ICON_NAME}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ORMELO_GEN_DIR}/icons/${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${ORMELO_ICON_SVG}
    DEPENDS ${ORMELO_ICON_SVG}
    COMMENT "Rendering the ${size} px icon" VERBATIM)
  list(APPEND ORMELO_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${ORMELO_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same pictures inside the program, as :/icons/<size>/ormelo.png.
qt_add_resources(ormelo_framework ormelo_icons PREFIX /icons BASE ${ORMELO_GEN_DIR}/icons FILES ${ORMELO_ICON_PNGS})

# ---- texts that carry the version: man page, AppStream file, package changelog ----
# The release date's weekday for the changelog's RFC 2822 date (Zeller's congruence).
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${ORMELO_RELEASE_DATE}")
set(_y ${CMAKE_MATCH_1})
math(EXPR _m "${CMAKE_MATCH_2} + 0")
math(EXPR _d "${CMAKE_MATCH_3} + 0")
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR _mi "${_m} - 1")
list(GET _months ${_mi} _month)
if(_m LESS 3)
  math(EXPR _m "${_m} + 12")
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _h "(${_d} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
set(_days Sat Sun Mon Tue Wed Thu Fri)
list(GET _days ${_h} _weekday)
set(ORMELO_RELEASE_DATE_RFC "${_weekday}, ${CMAKE_MATCH_3} ${_month} ${CMAKE_MATCH_1} 00:00:00 +0000")

configure_file(${ORMELO_DATA_DIR}/Ormelin.1.in ${ORMELO_GEN_DIR}/Ormelin.1 @ONLY)
configure_file(${ORMELO_DATA_DIR}/metainfo.xml.in ${ORMELO_GEN_DIR}/${ORMELO_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${ORMELO_DATA_DIR}/changelog.in ${ORMELO_GEN_DIR}/changelog @ONLY)
# Compressed as Debian keeps them: best compression, no name or time stamp inside.
foreach(doc Ormelin.1 changelog)
  add_custom_command(OUTPUT ${ORMELO_GEN_DIR}/${doc}.gz
    COMMAND sh -c "gzip -9n < '${ORMELO_GEN_DIR}/${doc}' > '${ORMELO_GEN_DIR}/${doc}.gz'"
    DEPENDS ${ORMELO_GEN_DIR}/${doc} VERBATIM)
endforeach()
add_custom_target(ormelo_docs ALL DEPENDS ${ORMELO_GEN_DIR}/Ormelin.1.gz ${ORMELO_GEN_DIR}/changelog.gz)

# ---- install ----
install(TARGETS Ormelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${ORMELO_DATA_DIR}/${ORMELO_DESKTOP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ORMELO_GEN_DIR}/${ORMELO_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ORMELO_GEN_DIR}/Ormelin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ormelo RENAME copyright)
install(FILES ${ORMELO_GEN_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ormelo)
