# What `cmake --install` puts in place and what CPack packs: on Windows the program
# with every DLL and plugin it loads, so that its folder runs on its own, as an NSIS
# installer and a zip.

if(WIN32)
  set(TOVI_INSTALL_BIN .)
else()
  include(GNUInstallDirs)
  set(TOVI_INSTALL_BIN ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS tovi RUNTIME DESTINATION ${TOVI_INSTALL_BIN})

if(NOT WIN32)
  # The desktop's menu entry and the icon in the freedesktop places: the entry in
  # applications/, the icon in the hicolor theme as SVG and in each PNG size drawn.
  install(FILES ${PROJECT_SOURCE_DIR}/res/tovi.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/res/tovi.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/res/icons/tovi-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME tovi.png)
  endforeach()
endif()

if(WIN32)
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
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      file(GLOB_RECURSE dlls \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
      foreach(dll \${dlls})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${dll}\")
      endforeach()
    endif()")

  set(CPACK_GENERATOR NSIS ZIP)
  set(CPACK_PACKAGE_NAME tovi)
  set(CPACK_PACKAGE_VENDOR Tovi)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tovi, a moderation proxy for AOL chat rooms")
  set(CPACK_PACKAGE_FILE_NAME tovi-${PROJECT_VERSION}-win64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Tovi)
  set(CPACK_PACKAGE_EXECUTABLES tovi Tovi)  # the Start-menu shortcut
  # A 64-bit installer: it runs where the 64-bit program runs, Wine without 32-bit support too.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  set(CPACK_NSIS_PACKAGE_NAME Tovi)
  set(CPACK_NSIS_DISPLAY_NAME "Tovi ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/res/tovi.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/res/tovi.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME tovi.exe)
  set(CPACK_NSIS_MUI_FINISHPAGE_RUN tovi.exe)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
