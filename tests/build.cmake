# Checks of the build itself, run by CTest:
# - build.engine_includes: no engine file reaches outside engine/ by a
#   relative path (the include root already stops "level/..." and the like),
#   the engine's modules include each other in their order only, and
#   everything else includes a module's public header only;
# - build.part_includes: a game part includes only the parts it builds on
#   (the include roots already stop the rest) and no relative path out;
# - build.game_clock: nothing but the desktop wall clock reads the system's
#   clock, so --wall-clock and headless runs set the time everywhere;
# - build.install: the installed game runs a level from another folder.
add_test(NAME build.part_includes
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DGRAPH=${CMAKE_BINARY_DIR}/part-graph.cmake
                 -P ${CMAKE_SOURCE_DIR}/tests/build/PartIncludes.cmake)
add_test(NAME build.engine_includes
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/build/EngineIncludes.cmake)

add_test(NAME build.game_clock
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/tests/build/GameClock.cmake)

set(install_dir ${CMAKE_BINARY_DIR}/install-test)
add_test(NAME build.install
         COMMAND sh -c "rm -rf '${install_dir}' && '${CMAKE_COMMAND}' --install '${CMAKE_BINARY_DIR}' --prefix '${install_dir}/prefix' >/dev/null && mkdir -p '${install_dir}/elsewhere' && cd '${install_dir}/elsewhere' && '${install_dir}/prefix/bin/hopvault' --headless --scene SpringEasy1 --frames 600 --data-dir '${install_dir}/data' --snapshot shot.json && grep -q '\"scene\":\"SpringEasy1\"' shot.json")
set_tests_properties(build.install PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
