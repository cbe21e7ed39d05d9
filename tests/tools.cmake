# The level makers' tools, run on the shipped content: the contact sheet of
# a row is drawn (its levels loaded and rendered), and a row it does not
# know is refused with exit 2.
set(sheets ${CMAKE_BINARY_DIR}/contact-sheets-test)
add_test(NAME tools.contact_sheet
         COMMAND sh -c "rm -rf '${sheets}' && '$<TARGET_FILE:hopvault_contactsheet>' '${sheets}' SpringEasy DesertNormal && test -s '${sheets}/SpringEasy.png' && test -s '${sheets}/levels/SpringEasy1.png'")
add_test(NAME tools.contact_sheet_unknown_row COMMAND hopvault_contactsheet ${sheets}-bad SpringMedium)
set_tests_properties(tools.contact_sheet_unknown_row PROPERTIES WILL_FAIL TRUE)
set_tests_properties(tools.contact_sheet tools.contact_sheet_unknown_row PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
