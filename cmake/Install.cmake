# `cmake --install` puts the game under a prefix like a desktop program:
#   bin/tessaro, bin/tessaro-content-server, bin/tessaro-bundle
#   bin/libtessaro_video.so   the video plug-in, loaded from beside the game
#   share/tessaro/data        scenes, languages, stages, settings
#   share/tessaro/resources   the built-in resources made by the content target
#   share/tessaro/server      the bundles, to serve with tessaro-content-server
#   share/applications/tessaro.desktop, share/icons/hicolor/scalable/apps/tessaro.svg
# The game finds share/tessaro above its own binary. Build the "content" target first.
include(GNUInstallDirs)
install(TARGETS tessaro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tessaro_video LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(tool tessaro-content-server tessaro-bundle)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaro/data
        PATTERN "content" EXCLUDE)
install(DIRECTORY ${TESSARO_CONTENT_DIR}/resources/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaro/resources)
install(DIRECTORY ${TESSARO_CONTENT_DIR}/server/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tessaro/server)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tessaro.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
