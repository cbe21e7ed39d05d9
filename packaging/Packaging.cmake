# What `cmake --install` puts in place, and the .deb CPack makes of it:
#   bin/hopvault                     the launcher
#   lib/hopvault/libmain.so          the game (the same library an APK packs)
#   share/hopvault/{levels,assets}   the content, without what the game never
#                                    reads (packaging/content-exclude.txt)
#   share/applications, share/icons/hicolor, share/metainfo
# `cmake --install BUILD --strip` (and the .deb) strips the programs; a
# Release build (-DCMAKE_BUILD_TYPE=Release) is the one to package.
set(HOPVAULT_APP_ID org.hopvault.hopvault)
set(packaging ${PROJECT_SOURCE_DIR}/packaging)

install(TARGETS hopvault RUNTIME DESTINATION bin)
install(TARGETS main LIBRARY DESTINATION lib/hopvault)

file(STRINGS ${packaging}/content-exclude.txt content_patterns REGEX "^[^#]")
set(content_excludes)
foreach(pattern ${content_patterns})
  list(APPEND content_excludes PATTERN "${pattern}" EXCLUDE)
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/levels ${PROJECT_SOURCE_DIR}/assets DESTINATION share/hopvault
        ${content_excludes})

install(FILES ${packaging}/linux/${HOPVAULT_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${packaging}/linux/${HOPVAULT_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging}/linux/icons/hopvault.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${packaging}/linux/icons/hopvault-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME hopvault.png)
endforeach()

# `cpack --config BUILD/CPackConfig.cmake` (or `make package`): a .deb whose
# dependencies dpkg-shlibdeps reads off the programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hopvault)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Hop Vault")
set(CPACK_PACKAGE_CONTACT "Hop Vault developers <developers@hopvault.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Side-scrolling platform game in five worlds")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Run, jump and collect the keys that open each level's exit, through\n five worlds of short levels at four difficulties.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Only the game: the server and the tools have no install rules of their own.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
