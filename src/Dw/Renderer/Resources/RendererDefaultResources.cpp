#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"

#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Resources/RendererDefaultPrograms.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

using RenderInterface::BaseTexture;
using RenderInterface::IndexBuffer;
using RenderInterface::RenderStateCache;
using RenderInterface::VertexBuffer;

namespace {

RendererDefaultResources* gCurrent = nullptr;

constexpr std::uint32_t kFormatA8R8G8B8 = 4;
constexpr std::uint32_t kPoolManaged = 2;
constexpr std::uint32_t kEndBitX = 1u << 7;
constexpr std::uint32_t kEndBitY = 1u << 15;
constexpr std::uint32_t kEndBitZ = 1u << 23;
constexpr std::uint16_t kUsageLineWord = 3;
constexpr std::uint32_t kLineWordType = 3;
constexpr std::uint32_t kLineWordCount = 4;
constexpr std::uint32_t kLineWordStride = 4;
constexpr int kIndex16 = 0;
constexpr int kBuiltInProgram = 2;
constexpr std::uint32_t kLineVertexFirst = 0;
constexpr std::uint32_t kLineVertexLast = TangentFrameLines::kVertexCount - 1;
constexpr std::uint32_t kOneRegister = 1;

template <class Code>
const std::uint8_t* Bytes(const Code& code) {
  return reinterpret_cast<const std::uint8_t*>(code.data());
}
template <class Code>
std::uint32_t ByteSize(const Code& code) {
  return static_cast<std::uint32_t>(code.size() * sizeof(code[0]));
}

}  // namespace

std::uint32_t TangentFrameLines::Pack(std::uint32_t k) {
  return ((((k >> 16) & 0xFEu) | (k & 0xFE00u)) >> 1) | ((k & 0xFEu) << 15) | (k & 0xFF000000u);
}

std::array<std::uint32_t, TangentFrameLines::kVertexCount> TangentFrameLines::VertexWords() const {
  return {Pack(colorX), Pack(colorX) | kEndBitX, Pack(colorY), Pack(colorY) | kEndBitY,
          Pack(colorZ), Pack(colorZ) | kEndBitZ};
}

TangentFrameLines::TangentFrameLines(VertexShader* vertexProgram, PixelShader* pixelProgram)
    : vertexProgram_(vertexProgram), pixelProgram_(pixelProgram) {}

TangentFrameLines::~TangentFrameLines() {
  delete vertexBuffer_;
  delete indexBuffer_;
  delete vertexProgram_;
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

void TangentFrameLines::Draw() {
  if (vertexBuffer_ == nullptr || indexBuffer_ == nullptr) return;
  RenderInterface::VertexShader* vertex = vertexProgram_ != nullptr ? vertexProgram_->GetShader() : nullptr;
  RenderInterface::PixelShader* pixel = pixelProgram_ != nullptr ? pixelProgram_->GetShader() : nullptr;
  if (RenderStateCache* cache = RenderStateCache::GetInstance(); cache != nullptr && vertex != nullptr) {
    const RenderInterface::ShaderConstantTable& table = vertex->GetConstantTable();
    if (const int handle = table.Find(DefaultPrograms::kLineLengthName); handle != 0) {
      const float value[4] = {lineLength, 0.0f, 0.0f, 0.0f};
      cache->SetVertexShaderConstantF(table.GetRegister(handle), value, kOneRegister);
    }
  }
  // Through the drawing layer, so that its records of the bound programs and
  // index buffer (which DrawIndexed reads) stay true.
  namespace GRC = RenderInterface::GRC;
  GRC::SetVertexShader(vertex);
  GRC::SetPixelShader(pixel);
  GRC::SetIndexBuffer(indexBuffer_);
  GRC::DrawIndexed(GRC::kLines, kLineVertexFirst, kLineVertexLast, 0, kVertexCount);
  GRC::SetDefaultVertexShader(kBuiltInProgram);
  GRC::SetDefaultPixelShader(kBuiltInProgram);
}

RendererDefaultResources::RendererDefaultResources() {
  gCurrent = this;
  for (int i = 0; i < kTextureCount; ++i) {
    BaseTexture* texture = BaseTexture::Create(1, 1, 1, 0, kFormatA8R8G8B8, kPoolManaged);
    // The texel is given red, green, blue, alpha (A8B8G8R8 in memory); it
    // is uploaded in the texture's own A8R8G8B8 order (blue first), because
    // the render interface's loader copies levels without converting formats.
    const std::uint8_t texel[4] = {kTexels[i][2], kTexels[i][1], kTexels[i][0], kTexels[i][3]};
    if (texture != nullptr) texture->UploadLevel(0, 0, kFormatA8R8G8B8, false, texel, 0);
    textures_[i] = texture;
  }
  const auto imageA = DefaultPrograms::EmbeddedTextureImageA();
  textureA_ = BaseTexture::CreateFromMemory(imageA.data(), static_cast<std::uint32_t>(imageA.size()));
  const auto imageB = DefaultPrograms::EmbeddedTextureImageB();
  textureB_ = BaseTexture::CreateFromMemory(imageB.data(), static_cast<std::uint32_t>(imageB.size()));
  ShaderFactory& factory = ShaderFactory::Instance();
  const auto pixelCode = DefaultPrograms::ColourPixelProgram();
  pixelProgram_ = factory.CreatePixelShader(Bytes(pixelCode), ByteSize(pixelCode));
  const auto vertexCode = DefaultPrograms::TangentFrameVertexProgram();
  lines_ = new (kCategoryRenderer)
      TangentFrameLines(factory.CreateVertexShader(Bytes(vertexCode), ByteSize(vertexCode)), pixelProgram_);
}

RendererDefaultResources::~RendererDefaultResources() {
  delete lines_;
  delete pixelProgram_;
  delete textureB_;
  delete textureA_;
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
