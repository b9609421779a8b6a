# The browser build's dependencies, under the names the desktop build finds them by: SDL2, Bullet
# and Recast/Detour as emscripten static libraries in LASHFALL_WEB_PREFIX (scripts/web-deps builds
# them from Debian's sources), and Debian's header-only libraries through a folder of links, since
# /usr/include as a whole would shadow emscripten's own C library headers.
set(LASHFALL_WEB_PREFIX "" CACHE PATH "Install prefix of the emscripten builds of SDL2, Bullet and Recast")
if(NOT EXISTS "${LASHFALL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "LASHFALL_WEB_PREFIX (${LASHFALL_WEB_PREFIX}) has no libSDL2.a: run scripts/web")
endif()

set(_headers "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${_headers}")
foreach(_dir glm nlohmann stb tweeny)
  if(NOT EXISTS "/usr/include/${_dir}")
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/setup")
  endif()
  file(CREATE_LINK "/usr/include/${_dir}" "${_headers}/${_dir}" SYMBOLIC)
endforeach()

function(lashfall_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDE})
  list(TRANSFORM ARG_LIBS PREPEND "${LASHFALL_WEB_PREFIX}/lib/lib")
  list(TRANSFORM ARG_LIBS APPEND ".a")
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  target_compile_options(${name} INTERFACE ${ARG_OPTIONS})
endfunction()

lashfall_web_library(glm::glm INCLUDE "${_headers}")
lashfall_web_library(nlohmann_json::nlohmann_json INCLUDE "${_headers}")
lashfall_web_library(PkgConfig::STB INCLUDE "${_headers}")
lashfall_web_library(PkgConfig::BULLET INCLUDE "${LASHFALL_WEB_PREFIX}/include/bullet"
  LIBS BulletDynamics BulletCollision LinearMath)
# Not a system folder: emscripten puts its own SDL 1 headers among the system ones, and ours
# must be found first.
lashfall_web_library(PkgConfig::SDL2 LIBS SDL2 OPTIONS "-I${LASHFALL_WEB_PREFIX}/include/SDL2")
# WebGL2 comes with emscripten's own GL ES 3.0 headers: nothing to load functions with.
lashfall_web_library(PkgConfig::EPOXY)
set(RECAST_INCLUDE_DIR "${LASHFALL_WEB_PREFIX}/include/recastnavigation")
set(RECAST_LIB "${LASHFALL_WEB_PREFIX}/lib/libRecast.a")
set(DETOUR_LIB "${LASHFALL_WEB_PREFIX}/lib/libDetour.a")
set(DETOUR_CROWD_LIB "${LASHFALL_WEB_PREFIX}/lib/libDetourCrowd.a")
