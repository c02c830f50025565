#pragma once

// The OpenGL 3.3 core declarations the drawing device uses, from the system's
// core-profile header; the functions come from libOpenGL (GLVND), which
// dispatches to the context made current through EGL.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>

// S3TC formats (EXT_texture_compression_s3tc, which Mesa offers).
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
