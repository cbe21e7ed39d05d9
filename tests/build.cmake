# Checks of the build itself, run by CTest:
# - build.engine_includes: no engine file reaches outside engine/ by a
#   relative path (the include root already stops "level/..." and the like),
#   the engine's modules include each other in their order only, and
#   everything else includes a module's public header only;
# - build.part_includes: a game part includes only the parts it builds on
#   (the include roots already stop the rest) and no relative path out;
# - build.game_clock: nothing but the desktop wall clock reads the system's
#   clock, so --wall-clock and headless runs set the time everywhere;
# - build.install: the installed game runs a level from another folder;
add_test(NAME build.part_includes
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DGRAPH=${CMAKE_BINARY_DIR}/part-graph.cmake
                 -P ${CMAKE_SOURCE_DIR}/tests/build/PartIncludes.cmake)
add_test(NAME build.engine_includes
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/build/EngineIncludes.cmake)

add_test(NAME build.game_clock
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/build/GameClock.cmake)

list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " HOPVAULT_RUN)
set(install_dir ${CMAKE_BINARY_DIR}/install-test)
add_test(NAME build.install
         COMMAND sh -c "rm -rf '${install_dir}' && '${CMAKE_COMMAND}' --install '${CMAKE_BINARY_DIR}' --prefix '${install_dir}/prefix' >/dev/null && mkdir -p '${install_dir}/elsewhere' && cd '${install_dir}/elsewhere' && ${HOPVAULT_RUN} '${install_dir}/prefix/bin/hopvault' --headless --scene SpringEasy1 --frames 600 --data-dir '${install_dir}/data' --snapshot shot.json && grep -q '\"scene\":\"SpringEasy1\"' shot.json")
set_tests_properties(build.install PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
# - build.install_contents: only what runs is installed (no replays,
#   sketches or level makers' files), with the desktop entry, the icons and
#   the AppStream metainfo, which appstreamcli accepts;
set(contents_dir ${CMAKE_BINARY_DIR}/install-contents)
add_test(NAME build.install_contents
         COMMAND sh -c "rm -rf '${contents_dir}' && '${CMAKE_COMMAND}' --install '${CMAKE_BINARY_DIR}' --prefix '${contents_dir}' >/dev/null && cd '${contents_dir}' && test -z \"$(find share/hopvault -name '*.replay' -o -name sketches -o -name '*.tiled-project' -o -name objecttypes.json -o -name '*.md')\" && test -f share/hopvault/levels/SpringEasy1.tmj && test -f share/hopvault/assets/sound/coin.ogg && test -f lib/hopvault/libmain.so && test -f share/icons/hicolor/256x256/apps/hopvault.png && test -f share/icons/hicolor/scalable/apps/hopvault.svg && desktop-file-validate share/applications/org.hopvault.hopvault.desktop && appstreamcli validate --no-net --pedantic share/metainfo/org.hopvault.hopvault.metainfo.xml")
# - build.release_paths: a Release build's installed game holds no path of
#   the build machine (the source tree or the build folder).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(release_dir ${CMAKE_BINARY_DIR}/install-release)
  add_test(NAME build.release_paths
           COMMAND sh -c "rm -rf '${release_dir}' && '${CMAKE_COMMAND}' --install '${CMAKE_BINARY_DIR}' --prefix '${release_dir}' --strip >/dev/null && for f in '${release_dir}/bin/hopvault' '${release_dir}/lib/hopvault/libmain.so'; do if strings -a \"$f\" | grep -F -e '${CMAKE_SOURCE_DIR}' -e '${CMAKE_BINARY_DIR}'; then echo \"$f names a path of the build machine\"; exit 1; fi; done")
endif()
