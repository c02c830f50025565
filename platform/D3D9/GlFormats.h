#pragma once

// How the drawing device keeps each Direct3D 9 format in OpenGL: the internal
// format, the client format and type that match the Direct3D memory layout
// byte for byte (so that locked pixels upload and render targets read back
// without conversion), and the swizzle that supplies what Direct3D reads for
// channels the format lacks (1 for a missing alpha, luminance copied into
// red, green and blue). The table is documented in docs/porting.md.

#include <cstdint>

#include "platform/D3D9/D3D9Types.h"

namespace Platform::D3D9 {

struct GlFormat {
  bool known = false;
  bool compressed = false;
  bool depth = false;  // a depth (and maybe stencil) format
  bool stencil = false;
  std::uint32_t internalFormat = 0;  // GLenum
  std::uint32_t format = 0;          // GLenum, client layout (0 for compressed formats)
  std::uint32_t type = 0;            // GLenum
  // GL_TEXTURE_SWIZZLE_RGBA, as GLenums (GL_RED, ..., GL_ZERO, GL_ONE).
  std::int32_t swizzle[4] = {0, 0, 0, 0};
};

GlFormat GetGlFormat(D3DFORMAT format);

}  // namespace Platform::D3D9
