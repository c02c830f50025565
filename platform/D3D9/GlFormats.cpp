#include "platform/D3D9/GlFormats.h"

#include "platform/D3D9/GlApi.h"

namespace Platform::D3D9 {

namespace {

GlFormat Plain(GLenum internalFormat, GLenum format, GLenum type, GLint r = GL_RED, GLint g = GL_GREEN,
               GLint b = GL_BLUE, GLint a = GL_ALPHA) {
  GlFormat f;
  f.known = true;
  f.internalFormat = internalFormat;
  f.format = format;
  f.type = type;
  f.swizzle[0] = r;
  f.swizzle[1] = g;
  f.swizzle[2] = b;
  f.swizzle[3] = a;
  return f;
}

GlFormat Compressed(GLenum internalFormat) {
  GlFormat f = Plain(internalFormat, 0, 0);
  f.compressed = true;
  return f;
}

GlFormat Depth(GLenum internalFormat, GLenum format, GLenum type, bool stencil) {
  GlFormat f = Plain(internalFormat, format, type);
  f.depth = true;
  f.stencil = stencil;
  return f;
}

}  // namespace

GlFormat GetGlFormat(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_A8R8G8B8:
      return Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV);
    case D3DFMT_X8R8G8B8:
      return Plain(GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_A8B8G8R8:
      return Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
    case D3DFMT_X8B8G8R8:
      return Plain(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_R8G8B8:
      return Plain(GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_R5G6B5:
      return Plain(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_X1R5G5B5:
      return Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
    case D3DFMT_A1R5G5B5:
      return Plain(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
    case D3DFMT_A4R4G4B4:
      return Plain(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV);
    case D3DFMT_A2R10G10B10:
      return Plain(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV);
    case D3DFMT_A2B10G10R10:
      return Plain(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    case D3DFMT_A8:
      return Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
    case D3DFMT_L8:
      return Plain(GL_R8, GL_RED, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_ONE);
    case D3DFMT_A8L8:
      return Plain(GL_RG8, GL_RG, GL_UNSIGNED_BYTE, GL_RED, GL_RED, GL_RED, GL_GREEN);
    case D3DFMT_V8U8:
      return Plain(GL_RG8_SNORM, GL_RG, GL_BYTE, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_G16R16:
      return Plain(GL_RG16, GL_RG, GL_UNSIGNED_SHORT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A16B16G16R16:
      return Plain(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT);
    case D3DFMT_R16F:
      return Plain(GL_R16F, GL_RED, GL_HALF_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
    case D3DFMT_G16R16F:
      return Plain(GL_RG16F, GL_RG, GL_HALF_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A16B16G16R16F:
      return Plain(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT);
    case D3DFMT_R32F:
      return Plain(GL_R32F, GL_RED, GL_FLOAT, GL_RED, GL_ONE, GL_ONE, GL_ONE);
    case D3DFMT_G32R32F:
      return Plain(GL_RG32F, GL_RG, GL_FLOAT, GL_RED, GL_GREEN, GL_ONE, GL_ONE);
    case D3DFMT_A32B32G32R32F:
      return Plain(GL_RGBA32F, GL_RGBA, GL_FLOAT);
    case D3DFMT_DXT1:
      return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT);
    case D3DFMT_DXT3:
      return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT);
    case D3DFMT_DXT5:
      return Compressed(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    case D3DFMT_D16:
      return Depth(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false);
    case D3DFMT_D32:
      return Depth(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, false);
    case D3DFMT_D24X8:
      return Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false);
    case D3DFMT_D24S8:
    case D3DFMT_D24FS8:
      return Depth(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, true);
    default:
      return {};
  }
}

std::uint32_t SrgbInternalFormat(std::uint32_t internalFormat) {
  switch (internalFormat) {
    case GL_RGBA8:
      return GL_SRGB8_ALPHA8;
    case GL_RGB8:
      return GL_SRGB8;
    case GL_COMPRESSED_RGBA_S3TC_DXT1_EXT:
      return GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT1_EXT;
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
      return GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT;
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
      return GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT;
    default:
      return 0;
  }
}

}  // namespace Platform::D3D9
