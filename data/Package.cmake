# The Debian package "ormelo", made by CPack from the install rules (data/Desktop.cmake):
#   cpack -G DEB   (scripts/package builds it into build/package/)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ormelo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Ormelo project")
set(CPACK_PACKAGE_CONTACT "${ORMELO_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desk calendar with a task list in the system tray")
# The long description below the summary; CPack indents it and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Ormelo is a small desk calendar that lives in the system tray. Its icon
shows today's day over the weekday; one small window holds a month calendar
with week numbers, today's date with a running clock, and a list of tasks
with or without a date. The tasks are kept in a plain INI file that can be
mirrored to a second copy. Everything the program shows is Finnish.

Ormelo on ilmoitusalueella asuva pieni pöytäkalenteri. Sen kuvake näyttää
päivän ja viikonpäivän; pienessä ikkunassa on kuukausikalenteri
viikkonumeroineen, päivämäärä ja kello sekä tehtävälista.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORMELO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The architecture comes from dpkg, the libraries' packages from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The fonts the windows name, the opener of the web search page, and Qt's own Finnish texts
# (without them the standard buttons and key names of boxes and dialogs are English).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils, qt6-translations-l10n")
include(CPack)
