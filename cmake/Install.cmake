# What `cmake --install` puts where: the programs into bin/, and for the desktop the launcher
# (opening .kss captures), the capture MIME type, the icon in its sizes and the manual pages.
include(GNUInstallDirs)

set(korvenix_programs korvenix-decode korvenix-samplegen)
if(KORVENIX_BUILD_GUI)
  list(PREPEND korvenix_programs korvenix)
endif()
install(TARGETS ${korvenix_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(data ${PROJECT_SOURCE_DIR}/data)
if(KORVENIX_BUILD_GUI)
  install(FILES ${data}/korvenix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${data}/korvenix-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME korvenix.xml)
  install(FILES ${data}/icons/korvenix.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${data}/icons/korvenix-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME korvenix.png)
  endforeach()
endif()

# The manual pages carry the version of project() (KORVENIX_VERSION).
foreach(page korvenix korvenix-decode)
  if(page STREQUAL "korvenix" AND NOT KORVENIX_BUILD_GUI)
    continue()
  endif()
  configure_file(${data}/man/${page}.1 ${PROJECT_BINARY_DIR}/man/${page}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
