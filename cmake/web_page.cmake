# The browser build of lashfall: lashfall.js and lashfall.wasm, with the assets and the UI font
# packed in lashfall.data (emscripten's file packager). scripts/web lays them out in build/web
# with the page, the manifest, the icons and the service worker.
include(cmake/ui_font_subset.cmake)
# The page carries the UI font cut down to the game's characters, where the desktop looks for it.
set(_web_font_dir ${CMAKE_BINARY_DIR}/ui-font)
lashfall_ui_font_subset(lashfall_web_font ${_web_font_dir})
add_executable(lashfall src/app/page_main.cpp)
add_dependencies(lashfall lashfall_web_font)
set_target_properties(lashfall PROPERTIES SUFFIX ".js")
target_compile_options(lashfall PRIVATE ${LASHFALL_WARNINGS})
target_link_libraries(lashfall PRIVATE lashfall_app lashfall_game lashfall_platform)
target_link_options(lashfall PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # The optimiser would fold every large function with a single caller into it: Recast's whole
  # build into one 90 kB function, which the browser's optimising compiler then takes some 0.4 s
  # to recompile on a first visit, competing with the game for the processor.
  -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=500
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/storage.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${_web_font_dir}/DejaVuSans.ttf@${LASHFALL_UI_FONT}")
# SDL's audio calls these JavaScript helpers of emscripten's, which its own SDL port adds. Their
# names start with '$': LINK_FLAGS reaches the shell as written (quoted, so it expands nothing),
# where target_link_options would escape the '$' twice.
set_property(TARGET lashfall APPEND_STRING PROPERTY LINK_FLAGS
  " '-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=$autoResumeAudioContext,$dynCall'")
set_property(TARGET lashfall APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/platform/web/storage.js ${_web_font_dir}/DejaVuSans.ttf)
# The packed assets are read at link time: relink when one changes.
file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET lashfall APPEND PROPERTY LINK_DEPENDS ${_assets})
