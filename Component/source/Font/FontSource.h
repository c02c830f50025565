#pragma once

#include <cstdint>

#include "Component/source/Draw/VertexBatch.h"

namespace Component::Font {

class FontData;

// Where font files come from: the resource module in the program (through
// an adapter), a table of buffers in tests. Requests answer later, on the
// main thread, through FontData::OnReadDone.
class FontSource {
 public:
  virtual ~FontSource() = default;
  // Starts reading a file by id for `listener`; false when it cannot.
  virtual bool RequestFile(std::uint32_t fileId, FontData* listener) = 0;
  // The listener no longer needs the file's request.
  virtual void ReleaseFile(std::uint32_t fileId, FontData* listener) = 0;
};

// Makes device textures from texture file images (DDS or GTEX).
class FontTextureMaker {
 public:
  virtual ~FontTextureMaker() = default;
  // Null when the image cannot be made into a texture.
  virtual Draw::TextureObject* CreateTexture(const std::uint8_t* image, std::uint32_t size) = 0;
  virtual void DestroyTexture(Draw::TextureObject* texture) = 0;
};

// The render interface's texture reader (create from a file image in
// memory, pool 2).
FontTextureMaker& DeviceTextureMaker();

}  // namespace Component::Font
