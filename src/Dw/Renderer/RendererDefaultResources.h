#pragma once

// The renderer's built-in resources, made at renderer start-up: five
// one-texel textures that stand in for missing material textures, and the
// tangent-frame lines, a debug display of three short coloured lines per
// vertex whose vertex words pack a colour and a far-end bit per line.

#include <array>
#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class TangentFrameLines : public DwMemoryObject {
 public:
  static constexpr std::uint32_t kColorX = 0xFFFF0000u;
  static constexpr std::uint32_t kColorY = 0xFF00FF00u;
  static constexpr std::uint32_t kColorZ = 0xFF0000FFu;
  static constexpr int kVertexCount = 6;

  TangentFrameLines() = default;
  ~TangentFrameLines() override;
  TangentFrameLines(const TangentFrameLines&) = delete;
  TangentFrameLines& operator=(const TangentFrameLines&) = delete;

  // Each channel keeps its upper seven bits, moved down one bit.
  static std::uint32_t Pack(std::uint32_t argb);
  // X start, X end (bit 7), Y start, Y end (bit 15), Z start, Z end (bit 23).
  std::array<std::uint32_t, kVertexCount> VertexWords() const;
  // Fills `list` with the elements that draw the lines over a mesh's
  // elements: the line word replaces usage 3, the rest is read per instance.
  void SetupElements(StreamDescription& list, const std::vector<StreamInfo>& meshElements);
  // Rewrites the words after the colours changed (nothing before the buffer exists).
  void Update();

  float lineLength = 1.0f;
  std::uint32_t colorX = kColorX;
  std::uint32_t colorY = kColorY;
  std::uint32_t colorZ = kColorZ;
  RenderInterface::VertexBuffer* GetVertexBuffer() const { return vertexBuffer_; }
  RenderInterface::IndexBuffer* GetIndexBuffer() const { return indexBuffer_; }

 private:
  RenderInterface::VertexBuffer* vertexBuffer_ = nullptr;
  RenderInterface::IndexBuffer* indexBuffer_ = nullptr;
};

class RendererDefaultResources : public DwMemoryObject {
 public:
  static constexpr int kTextureCount = 5;
  static constexpr std::uint8_t kTexels[kTextureCount][4] = {
      {255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 255, 255}, {128, 128, 128, 255}, {0, 0, 0, 0}};

  RendererDefaultResources();
  ~RendererDefaultResources() override;
  RendererDefaultResources(const RendererDefaultResources&) = delete;
  RendererDefaultResources& operator=(const RendererDefaultResources&) = delete;

  // The set that exists, or null.
  static RendererDefaultResources* GetCurrent();
  RenderInterface::BaseTexture* GetDefaultTexture(int index) const;
  TangentFrameLines* GetLines() const { return lines_; }

 private:
  TangentFrameLines* lines_ = nullptr;
  std::array<RenderInterface::BaseTexture*, kTextureCount> textures_{};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
