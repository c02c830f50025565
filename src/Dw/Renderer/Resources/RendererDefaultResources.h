#pragma once

// The renderer's built-in resources, made at renderer start-up: five
// one-texel textures that stand in for missing material textures, two
// textures and a pixel program carried inside the program, and the
// tangent-frame lines, a debug display of three short coloured lines per
// vertex whose vertex words pack a colour and a far-end bit per line.

#include <array>
#include <cstdint>
#include <vector>

#include "src/Dw/Renderer/Resources/MeshContainer.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::Dw::Renderer {

class VertexShader;
class PixelShader;

class TangentFrameLines : public DwMemoryObject {
 public:
  static constexpr std::uint32_t kColorX = 0xFFFF0000u;
  static constexpr std::uint32_t kColorY = 0xFF00FF00u;
  static constexpr std::uint32_t kColorZ = 0xFF0000FFu;
  static constexpr int kVertexCount = 6;

  // Takes the vertex program; borrows the pixel program (either may be null:
  // then Draw binds nothing in its place).
  TangentFrameLines(VertexShader* vertexProgram, PixelShader* pixelProgram);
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
  // Sets the line length, binds the programs and the index buffer and draws
  // the six line vertices (the caller has bound the streams of SetupElements),
  // then restores the built-in programs. Nothing before SetupElements made
  // the buffers.
  void Draw();

  float lineLength = 1.0f;
  std::uint32_t colorX = kColorX;
  std::uint32_t colorY = kColorY;
  std::uint32_t colorZ = kColorZ;
  RenderInterface::VertexBuffer* GetVertexBuffer() const { return vertexBuffer_; }
  RenderInterface::IndexBuffer* GetIndexBuffer() const { return indexBuffer_; }
  VertexShader* GetVertexProgram() const { return vertexProgram_; }
  PixelShader* GetPixelProgram() const { return pixelProgram_; }

 private:
  VertexShader* vertexProgram_;
  PixelShader* pixelProgram_;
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
  PixelShader* GetPixelProgram() const { return pixelProgram_; }
  // A: a check that marks a texture that failed to load; B: the grain tile
  // of the colour-correction stage.
  RenderInterface::BaseTexture* GetEmbeddedTextureA() const { return textureA_; }
  RenderInterface::BaseTexture* GetEmbeddedTextureB() const { return textureB_; }

 private:
  PixelShader* pixelProgram_ = nullptr;
  TangentFrameLines* lines_ = nullptr;
  RenderInterface::BaseTexture* textureA_ = nullptr;
  RenderInterface::BaseTexture* textureB_ = nullptr;
  std::array<RenderInterface::BaseTexture*, kTextureCount> textures_{};
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer
