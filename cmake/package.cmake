# What `cmake --install` puts down, and the Debian package CPack makes of it (scripts/package). The layout's
# variables (MORVANE_APP_ID, MORVANE_OWN_PROGRAMS_DIR) are set in the top CMakeLists.txt, before the code that
# depends on them.

# The binary, and the pinned Typst in Morvane's own programs folder, where Proc looks before the search path.
install(TARGETS morvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Its libraries are the system's: none of the run path qt_standard_project_setup() gives for libraries of its own.
set_target_properties(morvane PROPERTIES INSTALL_RPATH "")
install(PROGRAMS "${MORVANE_TYPST_DIR}/typst" DESTINATION ${MORVANE_OWN_PROGRAMS_DIR})

# The desktop entry, the AppStream metadata and the icon, each named after the application's id. The release's
# date is the day of the configuration, or that of SOURCE_DATE_EPOCH where it is set.
string(TIMESTAMP MORVANE_RELEASE_DATE "%Y-%m-%d" UTC)
set(MORVANE_DESKTOP_FILE "${CMAKE_BINARY_DIR}/packaging/${MORVANE_APP_ID}.desktop")
set(MORVANE_METAINFO_FILE "${CMAKE_BINARY_DIR}/packaging/${MORVANE_APP_ID}.metainfo.xml")
configure_file(packaging/morvane.desktop.in "${MORVANE_DESKTOP_FILE}" @ONLY)
configure_file(packaging/morvane.metainfo.xml.in "${MORVANE_METAINFO_FILE}" @ONLY)
install(FILES "${MORVANE_DESKTOP_FILE}" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES "${MORVANE_METAINFO_FILE}" DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
# The sizes assets/brand/src/render.sh renders.
set(MORVANE_ICON_SIZES 16 24 32 48 64 128 256 512)
foreach(size IN LISTS MORVANE_ICON_SIZES)
    install(FILES assets/brand/icon@${size}.png
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${MORVANE_APP_ID}.png)
endforeach()
install(FILES assets/brand/icon.svg
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
    RENAME ${MORVANE_APP_ID}.svg)

# The licence texts the licence page shows, with a copyright file that says which is whose. Qt's notice is
# filled in the way the page fills it, with the Qt the build uses.
set(MORVANE_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/morvane)
file(READ assets/licenses/qt_notice.txt qt_notice)
string(REPLACE "{qt_version}" "${Qt6_VERSION}" qt_notice "${qt_notice}")
string(REPLACE "{qt_series}" "${Qt6_VERSION_MAJOR}.${Qt6_VERSION_MINOR}" qt_notice "${qt_notice}")
string(REPLACE "{web_host}" "${MORVANE_WEB_HOST}" qt_notice "${qt_notice}")
file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/packaging/qt_notice.txt" CONTENT "${qt_notice}")
configure_file(packaging/copyright.in "${CMAKE_BINARY_DIR}/packaging/copyright" @ONLY)
install(FILES
    "${CMAKE_BINARY_DIR}/packaging/copyright"
    "${CMAKE_BINARY_DIR}/packaging/qt_notice.txt"
    assets/licenses/typst_license.txt
    assets/licenses/typst_notice.txt
    assets/licenses/nunito_sans.txt
    assets/licenses/font_awesome.txt
    assets/licenses/lgpl-3.0.txt
    assets/licenses/gpl-3.0.txt
    assets/licenses/sqlite.txt
    DESTINATION ${MORVANE_DOC_DIR})

# The Debian package. dpkg-shlibdeps finds the packages of the libraries the binary links (libqt6gui6 brings the
# X11 and offscreen platform plugins); what the binary loads at run time is named here: Qt's image plugins (the
# WebP help pictures and attachments), Qt SVG's icon engine (the SVG icons of the desktop's icon theme in the file
# dialogs), the monospaced font of the code texts, and libzip of the backups, named here as long as the binary
# does not link it.
set(MORVANE_PACKAGE_MAINTAINER "Morvane <packages@${MORVANE_WEB_HOST}>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VENDOR Morvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Catalogue, stock, invoices and payments for small businesses")
# Debian shows the description as it is, so its lines are kept short.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Morvane keeps the records of a small trading or manufacturing business: a"
    "catalogue with stock, boxes and lots, an address book, invoices with exact"
    "money totals and their payments, stock movements, attachments, invoices and"
    "delivery notes as PDF typeset by Typst from editable templates, and every"
    "list exported as CSV. Each company is a folder with one SQLite database.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://${MORVANE_WEB_HOST}/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${MORVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, libqt6svg6, fonts-dejavu-core, libzip4")
# Wayland without XWayland, and opening web pages and files in other programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")
include(CPack)
