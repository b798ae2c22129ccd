# Installs the build into an empty folder and checks that the program, its
# desktop entry, its icon and its AppStream entry land where desktops and software
# centres look for them, with the manual page and the documents beside them.
# cmake -DBUILD=<build folder> -DOUT=<empty folder> -P check_install.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${OUT}
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected bin/tovi share/applications/tovi.desktop share/icons/hicolor/scalable/apps/tovi.svg
    share/metainfo/org.tovi.tovi.metainfo.xml share/man/man1/tovi.1.gz share/doc/tovi/copyright
    share/doc/tovi/changelog.gz share/doc/tovi/README.md.gz share/doc/tovi/CHANGELOG.md.gz)
foreach(size 16 24 32 48 64 128 256)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/tovi.png)
endforeach()
foreach(f IN LISTS expected)
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(STRINGS ${OUT}/share/applications/tovi.desktop entry)
foreach(line "[Desktop Entry]" "Type=Application" "Exec=tovi" "Icon=tovi")
  list(FIND entry "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
# Each PNG is the size its folder says: bytes 16-23 hold width and height.
foreach(size 16 24 32 48 64 128 256)
  file(READ ${OUT}/share/icons/hicolor/${size}x${size}/apps/tovi.png header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dims)
  string(SUBSTRING "${dims}" 0 8 wh)
  math(EXPR width "0x${wh}")
  if(NOT width EQUAL size)
    message(FATAL_ERROR "tovi-${size}.png is ${width} pixels wide")
  endif()
endforeach()
# Both validators come with scripts/setup.sh; neither may need the network.
find_program(DESKTOP_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_VALIDATE OR NOT APPSTREAMCLI)
  message(FATAL_ERROR "needs desktop-file-validate and appstreamcli (bash scripts/setup.sh)")
endif()
execute_process(COMMAND ${DESKTOP_VALIDATE} ${OUT}/share/applications/tovi.desktop RESULT_VARIABLE ok)
if(NOT ok EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate refused the entry")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
                        ${OUT}/share/metainfo/org.tovi.tovi.metainfo.xml RESULT_VARIABLE ok)
if(NOT ok EQUAL 0)
  message(FATAL_ERROR "appstreamcli refused the AppStream entry")
endif()
# The entry names the desktop entry installed beside it.
file(READ ${OUT}/share/metainfo/org.tovi.tovi.metainfo.xml metainfo)
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">tovi.desktop</launchable>")
  message(FATAL_ERROR "the AppStream entry does not name tovi.desktop")
endif()
file(REMOVE_RECURSE ${OUT})
