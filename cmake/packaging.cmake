# What `cmake --install` puts in place and what CPack packs: on Windows the program
# with every DLL and plugin it loads, so that its folder runs on its own, as an NSIS
# installer and a zip; on Linux the program with its desktop entry, icon, AppStream
# entry, manual page and documents, as a Debian package.

# The release date is the one CHANGELOG.md gives this version ("## [2.0.56] - 2026-12-30").
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_line
     REGEX "^## \\[${PROJECT_VERSION}\\] - [0-9]+-[0-9]+-[0-9]+$")
if(release_line MATCHES "([0-9]+-[0-9]+-[0-9]+)$")
  set(TOVI_RELEASE_DATE ${CMAKE_MATCH_1})
else()
  message(WARNING "CHANGELOG.md has no entry for ${PROJECT_VERSION}: the packages say today")
  string(TIMESTAMP TOVI_RELEASE_DATE "%Y-%m-%d" UTC)
endif()

# Every package carries the licence texts of what it ships (THIRD-PARTY.md says which).
set(TOVI_LICENSE_FILES ${PROJECT_SOURCE_DIR}/licenses/LGPL-3.0.txt
    ${PROJECT_SOURCE_DIR}/licenses/GCC-exception-3.1.txt
    ${PROJECT_SOURCE_DIR}/licenses/qt6-base.copyright.txt
    ${PROJECT_SOURCE_DIR}/licenses/mingw-w64.copyright.txt
    ${PROJECT_SOURCE_DIR}/licenses/sqlite3.copyright.txt)

set(CPACK_PACKAGE_NAME tovi)
set(CPACK_PACKAGE_VENDOR "The Tovi developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moderation proxy for AOL chat rooms")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Packed files carry no trace of when, where or by whom they were packed
# (cmake/packaging-stage.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/packaging-stage.cmake)

if(WIN32)
  install(TARGETS tovi RUNTIME DESTINATION .)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION licenses RENAME GPL-3.0.txt)
  install(FILES ${TOVI_LICENSE_FILES} DESTINATION licenses)
  install(FILES ${PROJECT_SOURCE_DIR}/THIRD-PARTY.md ${PROJECT_SOURCE_DIR}/README.md
                ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION .)

  foreach(module Core Gui Widgets Network)
    install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
  endforeach()
  install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
  install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
  # The MinGW runtime the program and Qt were built with.
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      find_file(path ${dll} PATHS /usr/${TOVI_MINGW_TRIPLE}/lib NO_DEFAULT_PATH NO_CACHE)
    endif()
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "The MinGW runtime ${dll} was not found")
    endif()
    install(FILES ${path} DESTINATION .)
    unset(path)
  endforeach()

  # The runtime DLLs as packaged carry their debugging symbols: a quarter of the size.
  # (strip writes SOURCE_DATE_EPOCH, or the time it runs, into each program's header, so
  # every program and DLL in the packages carries the release's time.)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
      foreach(dll \${dlls})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\")
      endforeach()
    endif()")

  # The zip is packed by cmake/packaging-zip.cmake: CPack's own would list the files in
  # the file system's order and with the packer's user.
  set(CPACK_GENERATOR NSIS External)
  set(CPACK_EXTERNAL_ENABLE_STAGING ON)
  set(CPACK_EXTERNAL_PACKAGE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/packaging-zip.cmake)
  set(CPACK_PACKAGE_FILE_NAME tovi-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Tovi)
  set(CPACK_PACKAGE_EXECUTABLES tovi Tovi)  # the Start-menu shortcut
  # A 64-bit installer: it runs where the 64-bit program runs, Wine without 32-bit support too.
  # The installer keeps no file times: it would keep the time CPack wrote its own page
  # file at, the time of packing. The installed files are dated when they are installed.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode\n  SetDateSave off")
  set(CPACK_NSIS_PACKAGE_NAME Tovi)
  set(CPACK_NSIS_DISPLAY_NAME "Tovi ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/tovi.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/tovi.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME tovi.exe)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN tovi.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  include(CPack)
  return()
endif()

include(GNUInstallDirs)
install(TARGETS tovi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The desktop's menu entry and the icon in the freedesktop places: the entry in
# applications/, the icon in the hicolor theme as SVG and in each PNG size drawn.
install(FILES ${PROJECT_SOURCE_DIR}/res/tovi.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/res/tovi.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/res/icons/tovi-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tovi.png)
endforeach()

# The entry software centres show, beside the desktop entry it names. The ID stays the
# same for ever: centres know the program by it.
set(TOVI_APPSTREAM_ID org.tovi.tovi)
set(TOVI_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/${TOVI_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/res/tovi.metainfo.xml.in ${TOVI_METAINFO} @ONLY)
install(FILES ${TOVI_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page and the documents, compressed as Debian has them (gzip -n: no name
# or time inside, so the same source gives the same package).
set(TOVI_MAINTAINER "The Tovi developers <maintainers@tovi.invalid>"
    CACHE STRING "Who the Debian package names as its maintainer")
execute_process(COMMAND date -u -R -d "${TOVI_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE TOVI_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${PROJECT_SOURCE_DIR}/res/tovi.1.in ${CMAKE_CURRENT_BINARY_DIR}/doc/tovi.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/res/debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/CHANGELOG.md ${CMAKE_CURRENT_BINARY_DIR}/doc/CHANGELOG.md
               COPYONLY)
set(compressed "")
foreach(doc tovi.1 changelog README.md CHANGELOG.md)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/doc/${doc}.gz)
  add_custom_command(OUTPUT ${out} COMMAND gzip -9nf -k ${doc}
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/doc
                     DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/doc/${doc} VERBATIM)
  list(APPEND compressed ${out})
endforeach()
add_custom_target(tovi_docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/tovi.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz ${CMAKE_CURRENT_BINARY_DIR}/doc/README.md.gz
              ${CMAKE_CURRENT_BINARY_DIR}/doc/CHANGELOG.md.gz ${PROJECT_SOURCE_DIR}/res/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A Debian 12 package: Qt and the C++ runtime come from Debian, as the dependencies
# dpkg-shlibdeps finds from the program's libraries (libqt6gui6 holds the xcb and
# offscreen platform plugins, so nothing more is needed to draw the window).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tovi_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOVI_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/packaging-deb.cmake)
set(CPACK_PACKAGE_DESCRIPTION
    "Tovi runs beside the AOL client, relays its connection to the AOL service
and moderates the chat room for the room's owner: ops type commands into the
room (ban, time ban, kick, unban, op, deop, immune users, the auto-ban and
word-ban lists), listed users are ejected when they join or speak, and every
answer is said in the room through one paced queue. One window shows and
edits all of it.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
