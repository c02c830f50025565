// Textures from image files in memory: DDS (the render interface's own
// reader), GTEX (the engine's container) and 32-bit TGA.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "src/Dw/Device/DdsImage.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/GtexImage.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/Texture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace {

std::uint32_t GetBe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}
std::uint16_t GetBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
void PutBe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}
void PutBe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
std::uint16_t GetLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint32_t AtLeastOne(std::uint32_t v) {
  return v == 0 ? 1 : v;
}

// Bytes of one level as the upload reads it (64-bit: sizes from files).
std::uint64_t LevelBytes(int format, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
  std::uint64_t area, unitBits;
  if (PixelFormat::IsCompressed(format)) {
    area = ((static_cast<std::uint64_t>(width) + 3) / 4) * ((static_cast<std::uint64_t>(height) + 3) / 4);
    unitBits = format == 24 ? 64u : 128u;
  } else {
    area = static_cast<std::uint64_t>(width) * height;
    unitBits = static_cast<std::uint64_t>(PixelFormat::GetColorBits(format));
  }
  std::uint64_t bits = 0;
  if (__builtin_mul_overflow(area, unitBits, &bits) ||
      __builtin_mul_overflow(bits, std::uint64_t{depth}, &bits))
    return UINT64_MAX;
  return bits / 8;
}

// An edge of a level: halved per level, never below 1 (levels past 31
// would shift by the width of the type).
std::uint32_t LevelEdge(std::uint32_t edge, std::uint32_t level) {
  return level >= 32 ? 1u : AtLeastOne(edge >> level);
}

std::uint32_t FullChain(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
  std::uint32_t levels = 1;
  while (width > 1 || height > 1 || depth > 1) {
    width = AtLeastOne(width / 2);
    height = AtLeastOne(height / 2);
    depth = AtLeastOne(depth / 2);
    ++levels;
  }
  return levels;
}

// Levels of a texture made from a file: at most the full chain (a file may
// list more levels than its edges have; the device refuses such a request).
std::uint32_t ClampLevels(std::uint32_t levels, std::uint32_t width, std::uint32_t height,
                          std::uint32_t depth) {
  const std::uint32_t chain = FullChain(AtLeastOne(width), AtLeastOne(height), AtLeastOne(depth));
  return levels < chain ? levels : chain;
}

// Says why an image file gives no texture; always false.
bool Refuse(const char* kind, const char* why) {
  std::fprintf(stderr, "texture image refused (%s): %s\n", kind, why);
  return false;
}

// Whether a texture of this shape may be made from a file: edges not 0 and
// within the bounds, a format whose levels have a size, no more levels than
// the full chain (0: the full chain) and all levels and faces within the
// byte bound. Checked before anything is allocated.
bool CheckShape(const char* kind, int format, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                bool volume, std::uint32_t levels, std::uint32_t faces) {
  if (width == 0 || height == 0 || depth == 0) return Refuse(kind, "an edge is 0");
  const std::uint32_t maxEdge = volume ? BaseTexture::kMaxImageVolumeEdge : BaseTexture::kMaxImageEdge;
  if (width > maxEdge || height > maxEdge || depth > maxEdge)
    return Refuse(kind, "edges beyond the texture limit");
  if (LevelBytes(format, 1, 1, 1) == 0) return Refuse(kind, "pixel format without a known size");
  const std::uint32_t chain = FullChain(width, height, depth);
  if (levels > chain) return Refuse(kind, "more levels than the full mip chain");  // callers clamp first
  std::uint64_t bytes = 0;
  for (std::uint32_t l = 0; l < (levels == 0 ? chain : levels); ++l)
    bytes += LevelBytes(format, LevelEdge(width, l), LevelEdge(height, l), LevelEdge(depth, l)) * faces;
  if (bytes > BaseTexture::kMaxImageBytes) return Refuse(kind, "more bytes than the texture limit");
  return true;
}

BaseTexture* Deliver(BaseTexture** out, BaseTexture* texture) {
  if (out) *out = texture;
  return texture;
}

std::uint32_t LevelCountOf(const BaseTexture* texture) {
  const auto* base = texture->GetBaseTexture();
  return base ? base->GetLevelCount() : 0;
}

// Uploads one DDS level in the engine format of its image; 24-bit BGR is
// widened to four bytes per pixel with alpha 255 first.
void UploadDdsLevel(BaseTexture* texture, std::uint32_t face, std::uint32_t level, const DdsImage& image,
                    const DdsSurface& surface) {
  const int format = DdsFormat::ToEnginePixelFormat(image.GetFormat());
  if (format < 0 || !surface.GetPixels()) return;
  if (image.GetFormat() != DdsFormat::kBgr) {
    texture->UploadLevel(face, level, static_cast<std::uint32_t>(format), false, surface.GetPixels(), 0);
    return;
  }
  const std::uint32_t pixels = surface.size / 3;
  auto* expanded =
      static_cast<std::uint8_t*>(DwAllocate(static_cast<std::size_t>(pixels) * 4, kCategoryRenderInterface));
  if (!expanded) return;
  const std::uint8_t* in = surface.GetPixels();
  for (std::uint32_t i = 0; i < pixels; ++i) {
    expanded[i * 4 + 0] = in[i * 3 + 0];
    expanded[i * 4 + 1] = in[i * 3 + 1];
    expanded[i * 4 + 2] = in[i * 3 + 2];
    expanded[i * 4 + 3] = 255;
  }
  texture->UploadLevel(face, level, static_cast<std::uint32_t>(format), false, expanded, 0);
  DwFree(expanded);
}

}  // namespace

bool GtexHeader::Parse(const void* image, std::uint32_t size, GtexHeader* out) {
  if (!image || size < kSize || !out) return false;
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (std::memcmp(p, "GTEX", 4) != 0) return false;
  out->version = p[4];
  out->format = p[6];
  out->levels = p[7];
  out->dimensions = p[8];
  out->flags = p[9];
  out->width = GetBe16(p + 10);
  out->height = GetBe16(p + 12);
  out->depth = GetBe16(p + 14);
  out->levelTableOffset = GetBe32(p + 16);
  out->pixelDataOffset = GetBe32(p + 20);
  return true;
}

void GtexHeader::Write(std::uint8_t out[kSize]) const {
  std::memcpy(out, "GTEX", 4);
  out[4] = version;
  out[5] = 0;
  out[6] = format;
  out[7] = levels;
  out[8] = dimensions;
  out[9] = flags;
  PutBe16(out + 10, width);
  PutBe16(out + 12, height);
  PutBe16(out + 14, depth);
  PutBe32(out + 16, levelTableOffset);
  PutBe32(out + 20, pixelDataOffset);
}

BaseTexture* BaseTexture::CreateFromMemory(const void* data, std::uint32_t size) {
  return CreateFromMemory(data, 0, size);
}

BaseTexture* BaseTexture::CreateFromMemory(const void* data, std::uint32_t option, std::uint32_t size) {
  return CreateFromImage(nullptr, data, size, nullptr, option);
}

BaseTexture* BaseTexture::CreateFromMemory(const void* data, GtexDataSource* dataSource, std::uint32_t size,
                                           std::uint32_t pool) {
  return CreateFromImage(nullptr, data, size, dataSource, pool);
}

BaseTexture* BaseTexture::CreateFromImage(BaseTexture** out, const void* image, std::uint32_t size,
                                          GtexDataSource* dataSource, std::uint32_t pool) {
  if (out) *out = nullptr;
  if (!image || size < 4) return nullptr;
  if (std::memcmp(image, "DDS ", 4) == 0) return CreateFromDds(out, image, size, pool);
  if (std::memcmp(image, "GTEX", 4) == 0) return CreateFromGtex(out, image, size, dataSource, pool);
  return nullptr;
}

BaseTexture* BaseTexture::CreateFromDds(BaseTexture** out, const void* image, std::uint32_t size,
                                        std::uint32_t pool) {
  if (out) *out = nullptr;
  const DdsImage dds(image, size, DdsImage::HasEngineMark(image, size));
  if (!dds.IsValid()) {
    Refuse("DDS", "damaged header, zero edge or levels outside the image");
    return nullptr;
  }
  const int format = DdsFormat::ToEnginePixelFormat(dds.GetFormat());
  // Half-float images have no engine format: no texture rather than one of
  // an undefined format.
  if (format < 0) {
    Refuse("DDS", "pixel format without an engine format");
    return nullptr;
  }
  // A cube texture is edge x edge per face: faces laid out width x height
  // with another height would be read past their end.
  if (dds.IsCubeMap() && dds.GetWidth() != dds.GetHeight()) {
    Refuse("DDS", "cube map faces that are not square");
    return nullptr;
  }
  const std::uint32_t depth = dds.IsVolume() ? dds.GetDepth() : 1;
  const std::uint32_t levels =
      dds.IsCubeMap() ? 1
                      : ClampLevels(AtLeastOne(dds.GetFace(0).count), dds.GetWidth(), dds.GetHeight(), depth);
  if (!CheckShape("DDS", format, dds.GetWidth(), dds.GetHeight(), depth, dds.IsVolume(), levels,
                  dds.IsCubeMap() ? 6 : 1))
    return nullptr;
  const auto engineFormat = static_cast<std::uint32_t>(format);
  BaseTexture* texture = nullptr;
  if (dds.IsCubeMap()) {
    // Only the first level of each face is used.
    texture = CubeTexture::Create(dds.GetWidth(), dds.GetHeight(), 1, 0, engineFormat, pool);
    if (texture)
      for (std::uint32_t f = 0; f < dds.GetFaceCount(); ++f)
        if (dds.GetFace(f).count > 0) UploadDdsLevel(texture, f, 0, dds, dds.GetFace(f).surfaces[0]);
  } else if (dds.IsVolume()) {
    const DdsFace& face = dds.GetFace(0);
    texture =
        VolumeTexture::Create(dds.GetWidth(), dds.GetHeight(), dds.GetDepth(), levels, 0, engineFormat, pool);
    if (texture)
      for (std::uint32_t l = 0; l < face.count && l < levels; ++l)
        UploadDdsLevel(texture, 0, l, dds, face.surfaces[l]);
  } else {
    const DdsFace& face = dds.GetFace(0);
    texture = BaseTexture::Create(dds.GetWidth(), dds.GetHeight(), levels, 0, engineFormat, pool);
    if (texture)
      for (std::uint32_t l = 0; l < face.count && l < levels; ++l)
        UploadDdsLevel(texture, 0, l, dds, face.surfaces[l]);
  }
  return Deliver(out, texture);
}

BaseTexture* BaseTexture::CreateFromGtex(BaseTexture** out, const void* image, std::uint32_t size,
                                         GtexDataSource* dataSource, std::uint32_t pool) {
  if (out) *out = nullptr;
  GtexHeader header;
  if (!GtexHeader::Parse(image, size, &header)) return nullptr;
  if (header.pixelDataOffset == 0 && !dataSource) {
    Refuse("GTEX", "pixels outside the image and no data source");
    return nullptr;
  }
  const bool cube = (header.flags & GtexHeader::kFlagCube) != 0;
  const bool volume = !cube && (header.flags & GtexHeader::kFlagVolume) != 0;
  if (cube && header.width != header.height) {
    Refuse("GTEX", "cube map faces that are not square");
    return nullptr;
  }
  const std::uint32_t depth = volume ? header.depth : 1;
  const std::uint32_t levels = ClampLevels(header.levels, header.width, header.height, depth);
  if (!CheckShape("GTEX", header.format, header.width, header.height, depth, volume, levels,
                  header.FaceCount()))
    return nullptr;
  // The pixels must hold at least the first level before a texture is
  // allocated for them: a header of a few bytes cannot ask for a large one.
  const std::uint32_t sourceSize = dataSource ? dataSource->GetSize() : 0;
  const std::uint64_t room = header.pixelDataOffset != 0
                                 ? (size > header.pixelDataOffset ? size - header.pixelDataOffset : 0)
                                 : sourceSize;
  if (LevelBytes(header.format, header.width, header.height, depth) > room) {
    Refuse("GTEX", "less pixel data than the first level");
    return nullptr;
  }
  const std::uint32_t usage = (header.flags & GtexHeader::kFlagUsage) ? 4u : 0u;
  BaseTexture* texture;
  if (cube)
    texture = CubeTexture::Create(header.width, header.height, levels, usage, header.format, pool);
  else if (volume)
    texture =
        VolumeTexture::Create(header.width, header.height, header.depth, levels, usage, header.format, pool);
  else
    texture = BaseTexture::Create(header.width, header.height, levels, usage, header.format, pool);
  if (texture) {
    if (dataSource) {
      UploadGtexLevels(image, size, texture, dataSource->GetData(sourceSize), sourceSize);
    } else {
      UploadGtexLevels(image, size, texture, nullptr, 0xFFFFFFFFu);
    }
  }
  return Deliver(out, texture);
}

std::uint32_t BaseTexture::UploadGtexLevels(const void* headerImage, std::uint32_t headerSize,
                                            BaseTexture* texture, const void* data, std::uint32_t size) {
  GtexHeader header;
  if (!texture || !GtexHeader::Parse(headerImage, headerSize, &header)) return 0;
  const auto* start = static_cast<const std::uint8_t*>(headerImage);
  const std::uint32_t faces = header.FaceCount();
  const std::uint32_t levels = LevelCountOf(texture);
  const TextureDescriptor& d = texture->GetDescriptor();
  const bool volume = d.kind == 1;
  for (std::uint32_t f = 0; f < faces; ++f) {
    for (std::uint32_t l = 0; l < levels; ++l) {
      std::uint32_t entryOffset = 0;
      if (header.levelTableOffset != 0) {
        const std::uint64_t entry =
            header.levelTableOffset +
            (static_cast<std::uint64_t>(l) + static_cast<std::uint64_t>(f) * header.levels) * 8;
        if (entry + 8 > headerSize) continue;  // the table would lie past the image
        entryOffset = GetBe32(start + entry);
      }
      const std::uint64_t needed = LevelBytes(header.format, LevelEdge(d.width, l), LevelEdge(d.height, l),
                                              volume ? LevelEdge(d.depth, l) : 1);
      // A format without a known level size (depth formats) has nothing
      // the bounds below could check: such a level is never uploaded.
      if (needed == 0) continue;
      const std::uint8_t* pixels;
      if (header.pixelDataOffset != 0) {
        const std::uint64_t at = static_cast<std::uint64_t>(header.pixelDataOffset) + entryOffset;
        if (at + needed > headerSize) continue;
        pixels = start + at;
      } else {
        if (entryOffset >= size || !data) continue;
        if (entryOffset + needed > size) continue;
        pixels = static_cast<const std::uint8_t*>(data) + entryOffset;
      }
      texture->UploadLevel(f, l, header.format, (header.flags & GtexHeader::kFlagUsage) != 0, pixels, 0);
    }
  }
  return faces;
}

std::uint32_t BaseTexture::UploadImage(BaseTexture* texture, const void* data, std::uint32_t size) {
  if (!texture) return 0;
  const TextureDescriptor& d = texture->GetDescriptor();
  const std::uint32_t levels = LevelCountOf(texture);
  GtexHeader header;
  header.format = static_cast<std::uint8_t>(d.format);
  header.levels = static_cast<std::uint8_t>(std::min<std::uint32_t>(levels, 255));
  header.width = static_cast<std::uint16_t>(d.width);
  header.height = static_cast<std::uint16_t>(d.height);
  header.depth = static_cast<std::uint16_t>(d.depth);
  header.flags = d.kind == 2 ? GtexHeader::kFlagCube : d.kind == 1 ? GtexHeader::kFlagVolume : 0;
  header.dimensions = d.kind == 1 ? 3 : 2;
  header.levelTableOffset = GtexHeader::kSize;
  header.pixelDataOffset = 0;
  const std::uint32_t faces = header.FaceCount();
  std::vector<std::uint8_t> image(GtexHeader::kSize + static_cast<std::size_t>(faces) * header.levels * 8);
  header.Write(image.data());
  std::uint64_t running = 0;
  for (std::uint32_t f = 0; f < faces; ++f)
    for (std::uint32_t l = 0; l < header.levels; ++l) {
      const std::uint64_t bytes = LevelBytes(static_cast<int>(d.format), LevelEdge(d.width, l),
                                             LevelEdge(d.height, l), d.kind == 1 ? LevelEdge(d.depth, l) : 1);
      std::uint8_t* entry =
          image.data() + GtexHeader::kSize + (static_cast<std::size_t>(f) * header.levels + l) * 8;
      PutBe32(entry, running > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(running));
      PutBe32(entry + 4, static_cast<std::uint32_t>(bytes));
      running += bytes;
    }
  return UploadGtexLevels(image.data(), static_cast<std::uint32_t>(image.size()), texture, data, size);
}

BaseTexture* BaseTexture::CreateFromImageOfKind(int kind, const void* image, std::uint32_t size,
                                                std::uint32_t pool) {
  if (!image) return nullptr;
  const auto* p = static_cast<const std::uint8_t*>(image);
  if (kind == kImageKindTga) {
    // 32-bit TGA only; the header's other fields are not interpreted and the
    // rows are taken as stored.
    if (size < 18 || p[16] != 32) return nullptr;
    const std::uint32_t width = GetLe16(p + 12), height = GetLe16(p + 14);
    if (width == 0 || height == 0) return nullptr;
    if (static_cast<std::uint64_t>(width) * height * 4 > size - 18) return nullptr;
    if (!CheckShape("TGA", 4, width, height, 1, false, 1, 1)) return nullptr;
    BaseTexture* texture = BaseTexture::Create(width, height, 1, 0, 4, pool);
    if (texture) texture->UploadLevel(0, 0, 4, false, p + 18, 0);
    return texture;
  }
  if (kind != kImageKindDds) return nullptr;
  const DdsImage dds(image, size, DdsImage::HasEngineMark(image, size));
  if (!dds.IsValid() || dds.IsCubeMap() || dds.IsVolume()) return nullptr;
  const int format = DdsFormat::ToEnginePixelFormat(dds.GetFormat());
  const DdsFace& face = dds.GetFace(0);
  if (format < 0 || face.count == 0) return nullptr;
  const std::uint32_t width = face.surfaces[0].width, height = face.surfaces[0].height;
  const std::uint32_t levels = ClampLevels(face.count, width, height, 1);
  if (!CheckShape("DDS", format, width, height, 1, false, levels, 1)) return nullptr;
  BaseTexture* texture =
      BaseTexture::Create(width, height, levels, 0, static_cast<std::uint32_t>(format), pool);
  if (texture)
    for (std::uint32_t l = 0; l < levels; ++l) UploadDdsLevel(texture, 0, l, dds, face.surfaces[l]);
  return texture;
}

BaseTexture* BaseTexture::CreateFromImageFile(const char* path, std::uint32_t pool) {
  const int kind = GetImageFileKind(path);
  if (kind == kImageKindUnknown) return nullptr;
  std::string name(path);
  std::replace(name.begin(), name.end(), '\\', '/');
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (!file) return nullptr;
  BaseTexture* texture = nullptr;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long length = std::ftell(file);
    if (length > 0 && static_cast<unsigned long>(length) <= 0xFFFFFFFFul &&
        std::fseek(file, 0, SEEK_SET) == 0) {
      auto* buffer =
          static_cast<std::uint8_t*>(DwAllocate(static_cast<std::size_t>(length), kCategoryRenderInterface));
      if (buffer) {
        const std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
        texture = CreateFromImageOfKind(kind, buffer, static_cast<std::uint32_t>(read), pool);
        DwFree(buffer);
      }
    }
  }
  std::fclose(file);
  return texture;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
