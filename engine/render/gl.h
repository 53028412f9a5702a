// The OpenGL ES 2.0 headers, for the render module's sources and for game code
// that issues GL calls from a custom render command.
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
