#pragma once
// The OpenGL functions the renderer draws with: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL2) from emscripten's own headers in the browser. The renderer keeps to what
// the two share; the shaders' version line is the one difference it sees.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define LASHFALL_GLSL_VERSION "#version 300 es\n"
#else
#include <epoxy/gl.h>
#define LASHFALL_GLSL_VERSION "#version 330 core\n"
#endif
