# The shipped content, checked on every build:
# - every level file passes the level check;
# - every level has a replay (levels/<scene>.replay) that wins it, played
#   headless. A level that can no longer be completed fails the build.
file(GLOB LEVEL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/*.tmj)
add_test(NAME content.levels_check COMMAND hopvault --check-level ${LEVEL_FILES})

file(GLOB REPLAYS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/levels/*.replay)
foreach(replay ${REPLAYS})
  get_filename_component(scene ${replay} NAME_WE)
  # A fresh store every time: a replay plays a new player's game.
  set(data ${CMAKE_BINARY_DIR}/replay-data/${scene})
  add_test(NAME content.replay.${scene}
           COMMAND sh -c "rm -rf '${data}' && exec '$<TARGET_FILE:hopvault>' --headless --scene ${scene} --input '${replay}' --frames 20000 --require-win --data-dir '${data}'")
  set_tests_properties(content.replay.${scene} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# The bonus arena has no exit to win: its replay (kept apart from the
# levels' in levels/arena/) must leave the boss dead.
set(arena_data ${CMAKE_BINARY_DIR}/replay-data/BossArena)
add_test(NAME content.replay.BossArena
         COMMAND sh -c "rm -rf '${arena_data}' && exec '$<TARGET_FILE:hopvault>' --headless --scene BossArena --input '${CMAKE_SOURCE_DIR}/levels/arena/BossArena.replay' --frames 3000 --require-boss-dead --data-dir '${arena_data}'")
set_tests_properties(content.replay.BossArena PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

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
