// The OpenGL entry points, declared by the system headers (no loader is needed on Linux:
// libGL exports every core function). Only the backend's own files include this.
#pragma once

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
