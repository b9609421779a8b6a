# The UI font cut down to the characters the game shows (web/subset_ui_font.py): what the page
# downloads instead of the whole 760 kB font, and what the tests check it against.
set(LASHFALL_UI_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)

# Makes target NAME, which writes the cut font as DIR/DejaVuSans.ttf.
function(lashfall_ui_font_subset name dir)
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.json
    ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  add_custom_command(OUTPUT ${dir}/DejaVuSans.ttf
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_SOURCE_DIR}/web/subset_ui_font.py ${LASHFALL_UI_FONT} ${dir}/DejaVuSans.ttf
            ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/src
    DEPENDS ${CMAKE_SOURCE_DIR}/web/subset_ui_font.py ${LASHFALL_UI_FONT} ${texts}
    COMMENT "Cutting the UI font down to the game's characters" VERBATIM)
  add_custom_target(${name} DEPENDS ${dir}/DejaVuSans.ttf)
endfunction()
