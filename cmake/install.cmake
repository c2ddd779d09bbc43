# What `cmake --install` puts where, and the Debian package made of it with
# `cpack -G DEB`. Everything is found at run time relative to bin/ or
# through the XDG data folders, so any prefix works.
include(GNUInstallDirs)

# The application id names the desktop entry, the icon and the metainfo.
set(KOVREL_APP_ID cz.kovrel.Kovrel)
set(KOVREL_HOMEPAGE "https://kovrel.cz/")
set(KOVREL_SCREENSHOT_URL "${KOVREL_HOMEPAGE}screenshot.png")
set(KOVREL_STUDIO_APP_ID cz.kovrel.Studio)
set(KOVREL_STUDIO_SCREENSHOT_URL "${KOVREL_HOMEPAGE}studio-screenshot.png")
set(KOVREL_MAINTAINER "Kovrel developers <kovrel@kovrel.cz>")
set(KOVREL_LICENSE "LicenseRef-proprietary")

# Folders made by the install are 0755 whatever the umask, as a package's are.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS kovrel-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kovrel)
  install(TARGETS kovrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET kovrel-studio)
  install(TARGETS kovrel-studio RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/samples/vzor.bmp ${PROJECT_SOURCE_DIR}/samples/torus.bmp
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kovrel)

add_subdirectory(${PROJECT_SOURCE_DIR}/data ${PROJECT_BINARY_DIR}/data)
add_subdirectory(${PROJECT_SOURCE_DIR}/man ${PROJECT_BINARY_DIR}/man)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kovrel developers")
set(CPACK_PACKAGE_CONTACT "${KOVREL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a grayscale depth map into a single-image stereogram")
set(CPACK_PACKAGE_DESCRIPTION
  "Kovrel turns a 640x480 grayscale depth map into a single-image stereogram,\n"
  "a picture in which a small pattern repeats across the width at a distance\n"
  "set by the depth map. It is a small desktop program with a Czech interface.\n"
  "The command kovrel-convert makes the same picture from the command line, and\n"
  "Kovrel Studio, in English or Czech, shows it live as every option changes.")
string(CONCAT CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KOVREL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs in Czech come from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
