#include "src/Dw/Renderer/RendererDefaultResources.h"

#include "src/Dw/DeviceBuffers.h"
#include "src/Dw/Texture.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using RenderInterface::BaseTexture;
using RenderInterface::IndexBuffer;
using RenderInterface::VertexBuffer;

namespace {

RendererDefaultResources* gCurrent = nullptr;

constexpr std::uint32_t kFormatA8R8G8B8 = 4;
constexpr std::uint32_t kFormatA8B8G8R8 = 11;
constexpr std::uint32_t kPoolManaged = 2;
constexpr std::uint32_t kEndBitX = 1u << 7;
constexpr std::uint32_t kEndBitY = 1u << 15;
constexpr std::uint32_t kEndBitZ = 1u << 23;
constexpr std::uint16_t kUsageLineWord = 3;
constexpr std::uint32_t kLineWordType = 3;
constexpr std::uint32_t kLineWordCount = 4;
constexpr std::uint32_t kLineWordStride = 4;
constexpr int kIndex16 = 0;

}  // namespace

std::uint32_t TangentFrameLines::Pack(std::uint32_t k) {
  return ((((k >> 16) & 0xFEu) | (k & 0xFE00u)) >> 1) | ((k & 0xFEu) << 15) | (k & 0xFF000000u);
}

std::array<std::uint32_t, TangentFrameLines::kVertexCount> TangentFrameLines::VertexWords() const {
  return {Pack(colorX), Pack(colorX) | kEndBitX, Pack(colorY), Pack(colorY) | kEndBitY,
          Pack(colorZ), Pack(colorZ) | kEndBitZ};
}

TangentFrameLines::~TangentFrameLines() {
  delete vertexBuffer_;
  delete indexBuffer_;
}

void TangentFrameLines::SetupElements(StreamDescription& list, const std::vector<StreamInfo>& meshElements) {
  if (vertexBuffer_ == nullptr) {
    const auto words = VertexWords();
    vertexBuffer_ = VertexBuffer::Create(sizeof words, 0, 0, words.data());
  }
  if (indexBuffer_ == nullptr) {
    const std::uint16_t indices[kVertexCount] = {0, 1, 2, 3, 4, 5};
    indexBuffer_ = IndexBuffer::Create(sizeof indices, 0, 0, kIndex16, indices);
  }
  for (const StreamInfo& e : meshElements) {
    if (e.usage == kUsageLineWord) {
      list.elements.push_back(
          {0, 0, kLineWordStride, kLineWordCount, kLineWordType, kUsageLineWord, 0, vertexBuffer_, 0});
    } else {
      StreamInfo copy = e;
      copy.stream = 1;
      list.elements.push_back(copy);
    }
  }
  list.BuildDeclaration();
}

void TangentFrameLines::Update() {
  if (vertexBuffer_ == nullptr) return;
  const auto words = VertexWords();
  vertexBuffer_->Fill(0, sizeof words, 0, words.data());
}

RendererDefaultResources::RendererDefaultResources() {
  gCurrent = this;
  for (int i = 0; i < kTextureCount; ++i) {
    BaseTexture* texture = BaseTexture::Create(1, 1, 1, 0, kFormatA8R8G8B8, kPoolManaged);
    if (texture != nullptr) texture->UploadLevel(0, 0, kFormatA8B8G8R8, false, kTexels[i], 0);
    textures_[i] = texture;
  }
  lines_ = new (kCategoryRenderer) TangentFrameLines;
}

RendererDefaultResources::~RendererDefaultResources() {
  delete lines_;
  for (int i = kTextureCount - 1; i >= 0; --i) delete textures_[i];
  if (gCurrent == this) gCurrent = nullptr;
}

RendererDefaultResources* RendererDefaultResources::GetCurrent() {
  return gCurrent;
}

BaseTexture* RendererDefaultResources::GetDefaultTexture(int index) const {
  return index >= 0 && index < kTextureCount ? textures_[index] : nullptr;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
