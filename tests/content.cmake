# The shipped content, checked on every build:
# - every level file passes the level check;
# - every level has a replay (levels/<scene>.replay) that wins it, played
#   headless. A level that can no longer be completed fails the build.
# - the content packed in one zip archive, as an APK holds it, plays a level
#   and the intro: nothing reads content past the engine's content reader.
# In a cross build the game runs under the emulator (HOPVAULT_RUN), and with
# HOPVAULT_REFERENCE_BINARY (the build machine's own build of the game) every
# replay must win in the same frame on both.
list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " HOPVAULT_RUN)
set(HOPVAULT_REFERENCE_BINARY "" CACHE FILEPATH "A native build's hopvault whose replays this build must match")
set(game "${HOPVAULT_RUN} '$<TARGET_FILE:hopvault>'")

file(GLOB LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/*.tmj)
add_test(NAME content.levels_check COMMAND hopvault --check-level ${LEVEL_FILES})

file(GLOB REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/*.replay)
foreach(replay ${REPLAYS})
  get_filename_component(scene ${replay} NAME_WE)
  # A fresh store every time: a replay plays a new player's game.
  set(data ${CMAKE_BINARY_DIR}/replay-data/${scene})
  set(play "--headless --scene ${scene} --input '${replay}' --frames 20000 --require-win")
  if(HOPVAULT_REFERENCE_BINARY)
    add_test(NAME content.replay.${scene}
             COMMAND sh -c "rm -rf '${data}' '${data}-ref' && here=$(${game} ${play} --data-dir '${data}') && there=$('${HOPVAULT_REFERENCE_BINARY}' ${play} --data-dir '${data}-ref') && echo \"$here\" && { [ \"$here\" = \"$there\" ] || { echo \"the build machine's game: $there\"; exit 1; }; }")
  else()
    add_test(NAME content.replay.${scene}
             COMMAND sh -c "rm -rf '${data}' && exec ${game} ${play} --data-dir '${data}'")
  endif()
  set_tests_properties(content.replay.${scene} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# The bonus arena has no exit to win: its replay (kept apart from the
# levels' in levels/arena/) must leave the boss dead.
set(arena_data ${CMAKE_BINARY_DIR}/replay-data/BossArena)
add_test(NAME content.replay.BossArena
         COMMAND sh -c "rm -rf '${arena_data}' && exec ${game} --headless --scene BossArena --input '${CMAKE_SOURCE_DIR}/levels/arena/BossArena.replay' --frames 3000 --require-boss-dead --data-dir '${arena_data}'")
set_tests_properties(content.replay.BossArena PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

if(HOPVAULT_ZIP)
  # The installed content (what a package and an APK carry) zipped into one
  # archive, then played from a folder holding nothing else: a level's
  # replay, and the intro clip with its soundtrack.
  set(archive_dir ${CMAKE_BINARY_DIR}/archive-test)
  add_test(NAME content.archive_setup
           COMMAND sh -c "rm -rf '${archive_dir}' && '${CMAKE_COMMAND}' --install '${CMAKE_BINARY_DIR}' --prefix '${archive_dir}/prefix' >/dev/null && cd '${archive_dir}/prefix/share/hopvault' && zip -q -r -X '${archive_dir}/game.zip' levels assets && mkdir -p '${archive_dir}/elsewhere'")
  set_tests_properties(content.archive_setup PROPERTIES FIXTURES_SETUP content_archive)
  add_test(NAME content.archive_replay
           COMMAND sh -c "cd '${archive_dir}/elsewhere' && exec ${game} --headless --content ../game.zip --scene SpringEasy1 --input '${CMAKE_SOURCE_DIR}/levels/SpringEasy1.replay' --frames 20000 --require-win --data-dir '${archive_dir}/data-replay'")
  add_test(NAME content.archive_intro
           COMMAND sh -c "cd '${archive_dir}/elsewhere' && ${game} --headless --content ../game.zip --scene Intro --frames 30 --snapshot intro.json --data-dir '${archive_dir}/data-intro' && grep -Eq '\"VideoPlayer\":[{]\"error\":\"\",[^}]*\"isPlaying\":true,[^}]*\"length\":8' intro.json")
  # A damaged archive: one line saying so, and the usage exit code.
  add_test(NAME content.archive_damaged
           COMMAND sh -c "cd '${archive_dir}/elsewhere' && head -c 5000 ../game.zip > cut.zip; ${game} --headless --content cut.zip --scene SpringEasy1 --frames 10 --data-dir '${archive_dir}/data-cut' 2>err.txt; code=$?; cat err.txt; [ $code -eq 2 ] && grep -q 'cut.zip: not a readable zip archive' err.txt")
  set_tests_properties(content.archive_replay content.archive_intro content.archive_damaged PROPERTIES
    FIXTURES_REQUIRED content_archive ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endif()
# No two levels share more than 40% of their walkable surface. The pairs
# still being redesigned are listed in tools/levels/overlap-pending.txt; the
# check fails for any other pair over the limit and for a listed pair that
# is no longer over (the list only shrinks).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME content.overlap
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/levels/overlap.py
                 --check ${CMAKE_SOURCE_DIR}/tools/levels/overlap-pending.txt)
# Every level's ground shows at least 20 different tiles, none on more than
# 35% of the solid cells, and at least one prop per 10 columns; the levels
# still short of it are listed in tools/levels/measures-pending.txt (the
# list only shrinks).
add_test(NAME content.terrain_measures
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/levels/measures.py
                 --check ${CMAKE_SOURCE_DIR}/tools/levels/measures-pending.txt)
