# Installation and the Debian package.
#
# Layout under the prefix (the program looks for its resources at
# <exe dir>/../share/diravizi, so bin/ and share/ stay side by side):
#   bin/diravizi, bin/diravizi-cli
#   share/diravizi/{themes,images}
#   share/applications/com.zododade.diravizi.desktop
#   share/mime/packages/diravizi.xml
#   share/metainfo/com.zododade.diravizi.metainfo.xml
#   share/icons/hicolor/<size>/apps/diravizi.{png,svg}
#   share/man/man1/diravizi.1, diravizi-cli.1 and the shells' completion
#   (CommandLine.cmake)

set(DIRAVIZI_APP_ID "com.zododade.diravizi")

install(TARGETS diravizi diravizi-cli RUNTIME DESTINATION bin)

# The icons go to the icon theme below, not twice.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/"
  DESTINATION share/diravizi
  PATTERN "icons" EXCLUDE)
install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/icons/hicolor"
  DESTINATION share/icons)

install(FILES "${PROJECT_SOURCE_DIR}/packaging/${DIRAVIZI_APP_ID}.desktop"
  DESTINATION share/applications)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/diravizi.xml"
  DESTINATION share/mime/packages)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/${DIRAVIZI_APP_ID}.metainfo.xml"
  DESTINATION share/metainfo)

# cpack -G DEB in the build folder.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "diravizi")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_VENDOR "Zododade")
set(CPACK_PACKAGE_CONTACT "Zododade <diravizi@zododade.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for the colour themes of the Xojo IDE's code editor")
set(CPACK_PACKAGE_DESCRIPTION
  "Keeps a library of .xojo_theme files; create, rename, import and export themes and change their colours, font and size with a live preview.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zododade <diravizi@zododade.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://zododade.com/diravizi")
find_program(DIRAVIZI_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DIRAVIZI_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6, libqt6gui6, libqt6core6")
endif()
include(CPack)
