# The level makers' tools, run on the shipped content: the contact sheet of
# a row is drawn (its levels loaded and rendered), and a row it does not
# know is refused with exit 2. (A level that cannot be loaded is a labelled
# gap in its row, with the reason.)
set(sheets ${CMAKE_BINARY_DIR}/contact-sheets-test)
add_test(NAME tools.contact_sheet
         COMMAND sh -c "rm -rf '${sheets}' && '$<TARGET_FILE:hopvault_contactsheet>' '${sheets}' SpringEasy DesertNormal && test -s '${sheets}/SpringEasy.png' && test -s '${sheets}/levels/SpringEasy1.png'")
add_test(NAME tools.contact_sheet_unknown_row COMMAND hopvault_contactsheet ${sheets}-bad SpringMedium)
set_tests_properties(tools.contact_sheet_unknown_row PROPERTIES WILL_FAIL TRUE)
set_tests_properties(tools.contact_sheet tools.contact_sheet_unknown_row PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
# A row with a level file that cannot be loaded is still drawn, the level a
# gap saying why.
set(broken ${CMAKE_BINARY_DIR}/contact-sheets-broken)
add_test(NAME tools.contact_sheet_broken_level
         COMMAND sh -c "rm -rf '${broken}' && mkdir -p '${broken}/content/levels' && ln -s '${CMAKE_SOURCE_DIR}/assets' '${broken}/content/assets' && ln -s '${CMAKE_SOURCE_DIR}/levels/tilesets' '${broken}/content/levels/tilesets' && cp '${CMAKE_SOURCE_DIR}/levels/SpringEasy1.tmj' '${broken}/content/levels/' && echo '{\"type\": \"map\"}' > '${broken}/content/levels/SpringEasy2.tmj' && echo '[{\"name\": \"Intro\", \"kind\": \"intro\"}, {\"name\": \"MainMenu\", \"kind\": \"menu\"}, {\"name\": \"SpringEasy1\", \"kind\": \"level\", \"file\": \"SpringEasy1.tmj\"}, {\"name\": \"SpringEasy2\", \"kind\": \"level\", \"file\": \"SpringEasy2.tmj\"}]' > '${broken}/content/levels/scenes.json' && '$<TARGET_FILE:hopvault_contactsheet>' '${broken}/out' SpringEasy --content '${broken}/content' 2>&1 | grep -q 'SpringEasy2.tmj' && test -s '${broken}/out/SpringEasy.png' && test -s '${broken}/out/levels/SpringEasy1.png'")
set_tests_properties(tools.contact_sheet_broken_level PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

# The level tools written in Python (tools/levels/*.py), on small fixtures.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME tools.level_tools_py
         COMMAND ${Python3_EXECUTABLE} -m unittest discover -s ${CMAKE_SOURCE_DIR}/tests/tools -p "test_*.py")
