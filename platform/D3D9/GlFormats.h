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

// The sRGB internal format holding the same bytes (8-bit colour channels and
// the DXT formats), or 0 where GL has none. Textures kept in it are decoded
// or not per sampler (EXT_texture_sRGB_decode), as Direct3D's
// D3DSAMP_SRGBTEXTURE chooses.
std::uint32_t SrgbInternalFormat(std::uint32_t internalFormat);

}  // namespace Platform::D3D9
