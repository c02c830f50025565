#include "Component/source/Draw/PrimitiveBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Component/source/Draw/BatcherPrograms.h"
#include "Component/source/Draw/BoxDrawer.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"

namespace Component::Draw::PrimitiveBatcher {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace D3D = Platform::D3D9;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;

namespace {

// Render states the platform header leaves unnamed.
constexpr auto kBlendOp = static_cast<D3D::D3DRENDERSTATETYPE>(171);
constexpr auto kBlendOpAlpha = static_cast<D3D::D3DRENDERSTATETYPE>(209);
constexpr D3D::DWORD kBlendOpAdd = 1;
constexpr D3D::DWORD kCompareGreater = 5;
// Engine blend codes: 1 one, 6 source alpha, 7 inverse source alpha.
constexpr std::uint32_t kBlendOne = 1, kBlendSrcAlpha = 6, kBlendInvSrcAlpha = 7;
constexpr std::uint32_t kAddressClamp = 2;

constexpr int kTypeVertexProgram[8] = {0, 1, 5, 2, 3, 6, 3, 6};
constexpr int kTypePixelProgram[8] = {0, 1, 1, 2, 3, 3, 4, 4};

struct State {
  int type = kNone;
  Matrix transform{};
  int filter = 1;
  int depth = 0;
  int blend = 0;
  float lodBias = 0.0f;
  bool world = false;
  float anchor[4] = {};
  Colour shadow{0.0f, 0.0f, 0.0f, 1.0f};
  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};  // of the primitives drawn without one
  int vertexProgram = kNoVertexProgram;
  bool vertexDirty = false;
  int pixelProgram = kNoPixelProgram;
  bool pixelDirty = false;
  bool alternate = false;
};

struct Programs {
  RI::VertexShader* vertex[kBatcherVertexPrograms] = {};
  int world[kBatcherVertexPrograms] = {};
  int viewProj[kBatcherVertexPrograms] = {};
  int viewInverse[kBatcherVertexPrograms] = {};
  RI::PixelShader* pixel[kBatcherPixelPrograms] = {};
};

struct Batches {
  LineBatch line;
  SpriteBatch sprite;
  AnchoredSpriteBatch anchoredSprite;
  MaskedSpriteBatch maskedSprite;
  GlyphBatch glyph;
  AnchoredGlyphBatch anchoredGlyph;
};

State& S() {
  static State state;
  return state;
}
Programs& P() {
  static Programs programs;
  return programs;
}
Batches*& B() {
  static Batches* batches = nullptr;
  return batches;
}

RI::RenderStateCache* Cache() {
  return RI::RenderStateCache::GetInstance();
}

void UploadMatrix(int program, int handle, const Matrix& m) {
  RI::VertexShader* shader = program >= 0 && program < kBatcherVertexPrograms ? P().vertex[program] : nullptr;
  if (!shader || handle == 0) return;
  if (RI::RenderStateCache* cache = Cache())
    cache->SetVertexShaderConstantF(shader->GetConstantTable().GetRegister(handle), &m.m[0][0], 4);
}

void BackBufferSize(float& w, float& h) {
  std::uint32_t width = RI::GRC::GetDisplayWidth(), height = RI::GRC::GetDisplayHeight();
  if (width == 0 || height == 0) {
    width = RI::GRC::GetViewport().width;
    height = RI::GRC::GetViewport().height;
  }
  w = static_cast<float>(width ? width : 1);
  h = static_cast<float>(height ? height : 1);
}

Matrix ViewProjection() {
  Matrix out;
  RI::GRC::GetTransform(RI::GRC::kProjection).Multiply(out, RI::GRC::GetTransform(RI::GRC::kView));
  return out;
}

// Steps 4 to 7 of a type selection: blend, depth, filter and sampler limits.
void ApplyDeviceStates(int type) {
  State& s = S();
  if (s.blend == 0 || s.blend == 1) {
    RI::GRC::SetAlphaBlend(true);
    const std::uint32_t dst = s.blend == 0 ? kBlendInvSrcAlpha : kBlendOne;
    RI::GRC::StoreBlendFactors(kBlendSrcAlpha, dst, kBlendSrcAlpha, dst);
    if (RI::RenderStateCache* cache = Cache()) {
      cache->SetRenderState(kBlendOp, kBlendOpAdd);
      cache->SetRenderState(kBlendOpAlpha, kBlendOpAdd);
    }
  }
  const bool worldType = type == kAnchoredSprite || type == kAnchoredGlyph || type == kAnchoredEdgedGlyph;
  if (worldType || type == kNone) {
    if (s.depth == 0 || s.depth == 1) RI::GRC::SetDepthTest(s.depth == 1);
  } else {
    RI::GRC::SetDepthTest(false);
  }
  RI::GRC::SetDepthWrite(false);
  for (int stage = 0; stage < 2; ++stage) {
    // The sampler limits first: the filter setter reads the anisotropy.
    RI::GRC::SetSamplerMipAndAnisotropy(stage, 0, 0, 1);
    if (s.filter == 0 || s.filter == 1) {
      const std::uint32_t code = s.filter == 0 ? 1 : 2;
      RI::GRC::StoreSamplerFilter(stage, code, code, 2,
                                  static_cast<std::int8_t>(static_cast<int>(std::trunc(s.lodBias * 8.0f))));
    }
  }
}

void SelectPrograms(int type) {
  State& s = S();
  int vp = kTypeVertexProgram[type], pp = kTypePixelProgram[type];
  if (s.alternate) {
    if (vp == 5 || vp == 6) vp += 2;
    if (pp == 1) pp = 5;
    if (pp == 3 || pp == 4) pp += 3;
  }
  if (vp != s.vertexProgram) {
    s.vertexProgram = vp;
    s.vertexDirty = true;
  }
  if (pp != s.pixelProgram) {
    s.pixelProgram = pp;
    s.pixelDirty = true;
  }
  UploadMatrix(vp, P().world[vp], s.transform);
}

VertexBatch* BatchOf(int type) {
  Batches* b = B();
  if (!b) return nullptr;
  switch (type) {
    case kLine:
      return &b->line;
    case kSprite:
      return &b->sprite;
    case kAnchoredSprite:
      return &b->anchoredSprite;
    case kMaskedSprite:
      return &b->maskedSprite;
    case kGlyph:
    case kEdgedGlyph:
      return &b->glyph;
    case kAnchoredGlyph:
    case kAnchoredEdgedGlyph:
      return &b->anchoredGlyph;
    default:
      return nullptr;
  }
}

template <typename Batch>
Batch* Select(int type) {
  SetRenderType(type, false);
  return static_cast<Batch*>(BatchOf(type));
}

// 1D pieces of a tiled fill: (destination start, texel start, size).
struct Piece {
  float at, texel, size;
};

// The most pieces one tiled rectangle is cut into: a rectangle that needs
// more, or whose counts are no numbers, draws nothing (a frame of such
// pieces would never end; readers of outside data refuse them with a line).
constexpr std::int64_t kMaxTilePieces = 1 << 16;

bool TilesFitTheBudget(const Rect& p, const Rect& t) {
  // Whole tiles plus the cut one at the end and one more for an offset.
  const double across = std::floor((static_cast<double>(p.width) - 1.0) / t.width) + 2.0;
  const double down = std::floor((static_cast<double>(p.height) - 1.0) / t.height) + 2.0;
  if (!std::isfinite(across) || !std::isfinite(down)) return false;
  return across <= 0.0 || down <= 0.0 || across * down <= static_cast<double>(kMaxTilePieces);
}

// Fills length with tiles of size t starting offset texels into the tile.
template <typename Out>
void ScrolledPieces(float length, float t, float offset, Out out) {
  float at = 0.0f, texel = offset;
  // The callers keep length / t inside the tile budget; the count bounds
  // the loop where float steps would stop advancing all the same.
  for (std::int64_t piece = 0; at < length && piece <= kMaxTilePieces; ++piece) {
    const float size = std::min(t - texel, length - at);
    if (size > 0.0f) out(Piece{at, texel, size});
    at += size;
    texel = 0.0f;
  }
}

}  // namespace

// ---- Set-up ----

bool Initialize() {
  ResetState();
  BoxDrawer::Create();
  if (!B()) {
    B() = new Batches;
    for (int type : {kLine, kSprite, kAnchoredSprite, kMaskedSprite, kGlyph, kAnchoredGlyph})
      BatchOf(type)->Create();
  }
  return true;
}

void Shutdown() {
  BoxDrawer::Destroy();
  delete B();
  B() = nullptr;
  S().type = kNone;
}

bool CreatePrograms() {
  Programs& p = P();
  for (int i = 0; i < kBatcherVertexPrograms; ++i) {
    delete p.vertex[i];
    p.vertex[i] = RI::VertexShader::Create(GetBatcherVertexProgramCode(i).data());
    const RI::ShaderConstantTable* table = p.vertex[i] ? &p.vertex[i]->GetConstantTable() : nullptr;
    p.world[i] = table ? table->Find("g_mWorld") : 0;
    p.viewProj[i] = table ? table->Find("g_mViewProj") : 0;
    p.viewInverse[i] = table ? table->Find("g_mViewInverse") : 0;
  }
  for (int i = 0; i < kBatcherPixelPrograms; ++i) {
    delete p.pixel[i];
    const auto& code = GetBatcherPixelProgramCode(i);
    p.pixel[i] = RI::PixelShader::Create(code.data(), static_cast<std::uint32_t>(code.size() * 4));
  }
  ResetProgramCache();
  return true;
}

void DestroyPrograms() {
  Programs& p = P();
  for (RI::VertexShader* v : p.vertex) delete v;
  for (RI::PixelShader* x : p.pixel) delete x;
  p = Programs{};
  ResetProgramCache();
}

void ResetPrograms() {
  RI::GRC::SetDefaultVertexShader(2);
  RI::GRC::SetDefaultPixelShader(2);
  ResetProgramCache();
}

void ResetProgramCache() {
  State& s = S();
  s.vertexProgram = kNoVertexProgram;
  s.pixelProgram = kNoPixelProgram;
  s.vertexDirty = false;
  s.pixelDirty = false;
}

void ResetState() {
  State& s = S();
  s.type = kNone;
  s.transform.SetIdentity();
  s.filter = 1;
  s.depth = 0;
  s.blend = 0;
  s.lodBias = 0.0f;
  s.world = false;
  std::fill(std::begin(s.anchor), std::end(s.anchor), 0.0f);
  s.shadow = Colour{0.0f, 0.0f, 0.0f, 1.0f};
  s.colour = Colour{1.0f, 1.0f, 1.0f, 1.0f};
  s.alternate = false;
  ResetProgramCache();
}

// ---- State ----

void Flush() {
  State& s = S();
  if (VertexBatch* batch = BatchOf(s.type)) batch->Flush();
  s.type = kNone;
}

void SetRenderType(int type, bool force) {
  State& s = S();
  if (type < 0 || type > kNone) return;
  if (type != s.type || force) {
    Flush();
    s.type = type;
    if (VertexBatch* batch = BatchOf(type)) batch->Reset();
    if (type != kNone) SelectPrograms(type);
  }
  ApplyDeviceStates(s.type);
}

void ApplyState() {
  State& s = S();
  const int vp = s.vertexProgram;
  if (vp >= 0 && vp < kBatcherVertexPrograms) {
    if (vp <= 3) {
      UploadMatrix(vp, P().viewProj[vp], GetScreenProjection());
    } else {
      UploadMatrix(vp, P().viewProj[vp], ViewProjection());
      if (vp >= 5) {
        Matrix inverse;
        RI::GRC::GetTransform(RI::GRC::kView).Inverse(inverse);
        UploadMatrix(vp, P().viewInverse[vp], inverse);
      }
    }
  }
  RI::GRC::SetAlphaTest(true);
  if (RI::RenderStateCache* cache = Cache()) {
    cache->SetRenderState(D3D::D3DRS_ALPHAFUNC, kCompareGreater);
    cache->SetRenderState(D3D::D3DRS_ALPHAREF, 0);
  }
  RI::GRC::SetCullMode(0);
  for (int stage = 0; stage < 2; ++stage)
    RI::GRC::StoreSamplerAddress(stage, kAddressClamp, kAddressClamp, kAddressClamp, kAddressClamp);
  if (s.vertexDirty) {
    RI::GRC::SetVertexShader(vp < kBatcherVertexPrograms ? P().vertex[vp] : nullptr);
    s.vertexDirty = false;
  }
  if (s.pixelDirty) {
    const int pp = s.pixelProgram;
    RI::GRC::SetPixelShader(pp < kBatcherPixelPrograms ? P().pixel[pp] : nullptr);
    s.pixelDirty = false;
  }
}

void SetState(const Matrix& transform) {
  Flush();
  S().transform.Assign(transform);
  ApplyDeviceStates(kNone);
}

namespace {
template <typename T>
void SetIfChanged(T& field, T value) {
  if (field == value) return;
  Flush();
  field = value;
  ApplyDeviceStates(kNone);
}
}  // namespace

void SetFilter(int mode) {
  SetIfChanged(S().filter, mode);
}
void SetDepthMode(int mode) {
  SetIfChanged(S().depth, mode);
}
void SetBlendMode(int mode) {
  SetIfChanged(S().blend, mode);
}
void SetLodBias(float bias) {
  SetIfChanged(S().lodBias, bias);
}

void SetScissor(bool enable, int x0, int y0, int x1, int y1) {
  Flush();
  ApplyDeviceStates(kNone);
  if (S().world) {
    RI::GRC::SetScissorTest(false);
    return;
  }
  RI::GRC::SetScissorTest(enable);
  if (!enable) return;
  float w, h;
  BackBufferSize(w, h);
  const D3D::RECT rect{std::max(x0, 0), std::max(y0, 0), std::min(static_cast<int>(w), x1),
                       std::min(static_cast<int>(h), y1)};
  if (RI::RenderStateCache* cache = Cache()) cache->SetScissorRect(&rect);
}

void SetAlphaTest(int function, float reference) {
  if (RI::RenderStateCache* cache = Cache()) {
    cache->SetRenderState(D3D::D3DRS_ALPHAFUNC, static_cast<D3D::DWORD>((function & 7) + 1));
    cache->SetRenderState(D3D::D3DRS_ALPHAREF, static_cast<D3D::DWORD>(reference * 255.0f));
  }
}

void SetBlendOperation(int colour, int alpha) {
  static constexpr D3D::DWORD kOps[8] = {1, 4, 5, 2, 3, 1, 2, 3};
  if (RI::RenderStateCache* cache = Cache()) {
    cache->SetRenderState(kBlendOp, kOps[colour & 7]);
    cache->SetRenderState(kBlendOpAlpha, kOps[alpha & 7]);
  }
}

void SetWorldMode(bool on) {
  S().world = on;
}
bool IsWorldMode() {
  return S().world;
}
void SetWorldAnchor(const float* anchor) {
  std::copy(anchor, anchor + 4, S().anchor);
}
void SetTextShadowColor(float r, float g, float b) {
  S().shadow = Colour{r, g, b, 1.0f};
}
const Colour& GetTextShadowColor() {
  return S().shadow;
}
void SetAlternatePrograms(bool on) {
  S().alternate = on;
}

int GetRenderType() {
  return S().type;
}
int GetVertexProgram() {
  return S().vertexProgram;
}
int GetPixelProgram() {
  return S().pixelProgram;
}
const Matrix& GetDrawTransform() {
  return S().transform;
}
VertexBatch* GetBatch(int type) {
  return BatchOf(type);
}

Matrix GetScreenProjection() {
  float w, h;
  BackBufferSize(w, h);
  Matrix m;
  m.SetIdentity();
  m.m[0][0] = 2.0f / w;
  m.m[1][1] = -2.0f / h;
  m.m[3][0] = -1.0f - 0.25f / w;
  m.m[3][1] = 1.0f + 0.25f / h;
  return m;
}

void WrapOffset(float* offset, float width, float height) {
  const float tiles[2] = {width, height};
  for (int i = 0; i < 2; ++i) {
    const float t = tiles[i], o = offset[i];
    if (t <= 0.0f) continue;
    offset[i] = o >= 0.0f ? std::fmod(o, t) : o + (std::floor(std::fabs(o) / t) + 1.0f) * t;
  }
}

// ---- Drawing ----

void DrawLine(const float* p0, const float* p1) {
  if (S().world) return;
  if (auto* b = Select<LineBatch>(kLine)) b->AddLine(p0, p1);
}

void DrawTexture(const Rect& dest, const Colour& colour, const TextureObject* texture) {
  if (S().world) {
    if (auto* b = Select<AnchoredSpriteBatch>(kAnchoredSprite))
      b->AddImage(S().anchor, dest, colour, texture);
  } else if (auto* b = Select<SpriteBatch>(kSprite)) {
    b->AddImage(dest, colour, texture);
  }
}

void SetColor(float r, float g, float b, float a) {
  // Vertex colours are taken when a primitive is added: nothing to flush.
  S().colour = Colour{r, g, b, a};
}

const Colour& GetColor() {
  return S().colour;
}

void DrawTexture(const Rect& dest, const TextureObject* texture) {
  DrawTexture(dest, S().colour, texture);
}

void DrawRect(const Rect& dest, const Rect& source, const TextureObject* texture) {
  DrawRect(dest, source, S().colour, texture);
}

void DrawRect(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture) {
  if (S().world) {
    if (auto* b = Select<AnchoredSpriteBatch>(kAnchoredSprite))
      b->AddImageRect(S().anchor, dest, source, colour, texture);
  } else if (auto* b = Select<SpriteBatch>(kSprite)) {
    b->AddImageRect(dest, source, colour, texture);
  }
}

void DrawGradient(const Rect& dest, const Colour* colours, int diagonal) {
  const std::uint32_t packed[4] = {PackVertexColour(colours[0]), PackVertexColour(colours[1]),
                                   PackVertexColour(colours[2]), PackVertexColour(colours[3])};
  if (S().world) {
    if (auto* b = Select<AnchoredSpriteBatch>(kAnchoredSprite))
      b->AddGradient(S().anchor, dest, packed, diagonal);
  } else if (auto* b = Select<SpriteBatch>(kSprite)) {
    b->AddGradient(dest, packed, diagonal);
  }
}

void DrawRectOffset(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture,
                    float* offset) {
  WrapOffset(offset, source.width, source.height);
  if (S().world) {
    if (auto* b = Select<AnchoredSpriteBatch>(kAnchoredSprite))
      b->AddScrolledImage(S().anchor, dest, source, colour, texture, offset);
  } else if (auto* b = Select<SpriteBatch>(kSprite)) {
    b->AddScrolledImage(dest, source, colour, texture, offset);
  }
}

void DrawTiledRect(const Rect& p, const Rect& t, const Colour& colour, const TextureObject* texture) {
  // A tile without area would never fill the rectangle.
  if (t.width <= 0.0f || t.height <= 0.0f) return;
  if (!TilesFitTheBudget(p, t)) return;
  const float nx = std::floor((p.width - 1.0f) / t.width), ny = std::floor((p.height - 1.0f) / t.height);
  const int cols = static_cast<int>(std::max(0.0f, nx)), rows = static_cast<int>(std::max(0.0f, ny));
  const float restW = p.width - static_cast<float>(cols) * t.width;
  const float restH = p.height - static_cast<float>(rows) * t.height;
  auto tile = [&](int col, int row, float w, float h) {
    DrawRect(Rect{p.x + static_cast<float>(col) * t.width, p.y + static_cast<float>(row) * t.height, w, h},
             Rect{t.x, t.y, w, h}, colour, texture);
  };
  for (int row = 0; row < rows; ++row)
    for (int col = 0; col < cols; ++col) tile(col, row, t.width, t.height);
  if (p.width != 0.0f)
    for (int row = 0; row < rows; ++row) tile(cols, row, restW, t.height);
  if (p.height != 0.0f)
    for (int col = 0; col < cols; ++col) tile(col, rows, t.width, restH);
  if (p.width != 0.0f && p.height != 0.0f) tile(cols, rows, restW, restH);
}

void DrawTiledRectOffset(const Rect& p, const Rect& t, const Colour& colour, const TextureObject* texture,
                         float* offset) {
  if (t.width <= 0.0f || t.height <= 0.0f) return;
  if (!TilesFitTheBudget(p, t)) return;
  WrapOffset(offset, t.width, t.height);
  ScrolledPieces(p.height, t.height, offset[1], [&](const Piece& row) {
    ScrolledPieces(p.width, t.width, offset[0], [&](const Piece& col) {
      DrawRect(Rect{p.x + col.at, p.y + row.at, col.size, row.size},
               Rect{t.x + col.texel, t.y + row.texel, col.size, row.size}, colour, texture);
    });
  });
}

void DrawMaskedRect(const Rect& dest, const Rect& source, const Colour& colour, const TextureObject* texture,
                    const TextureObject* mask, const Rect& maskSource) {
  if (S().world) return;
  if (auto* b = Select<MaskedSpriteBatch>(kMaskedSprite))
    b->AddMaskedImage(dest, source, maskSource, colour, texture, mask);
}

void DrawGlyph(const Rect& dest, const Rect& source, const Colour& colour, const Colour& channelMask,
               const TextureObject* texture, const TextureObject* shadowTexture, std::uint32_t flags,
               float shear) {
  const bool edged = (flags & 2) != 0;
  const Colour edge{S().shadow.r, S().shadow.g, S().shadow.b, colour.a};
  const TextureObject* edgePage = edged ? shadowTexture : nullptr;
  if (S().world) {
    if (auto* b = Select<AnchoredGlyphBatch>(edged ? kAnchoredEdgedGlyph : kAnchoredGlyph))
      b->AddGlyph(S().anchor, dest, source, colour, edge, channelMask, texture, edgePage, shear);
  } else if (auto* b = Select<GlyphBatch>(edged ? kEdgedGlyph : kGlyph)) {
    b->AddGlyph(dest, source, colour, edge, channelMask, texture, edgePage, shear);
  }
}

void DrawAlignedImage(float x, float y, const Colour& colour, const TextureObject* texture,
                      std::uint32_t alignment) {
  if (!texture || S().world) return;
  const float w = static_cast<float>(texture->GetWidth()), h = static_cast<float>(texture->GetHeight());
  const std::uint32_t horizontal = alignment & 0xF, vertical = alignment & 0xFF;
  if (horizontal == 0)
    x -= w / 2.0f;
  else if (horizontal == 2)
    x -= w;
  if (vertical < 16)
    y -= h / 2.0f;
  else if (vertical >= 32 && vertical <= 47)
    y -= h;
  if (auto* b = Select<SpriteBatch>(kSprite)) b->AddImage(Rect{x, y, w, h}, colour, texture);
}

void DrawImageAtPoint(const Vector& point, const Colour& colour, const TextureObject* texture,
                      std::uint32_t alignment) {
  if (!texture) return;
  Vector viewed, clip;
  RI::GRC::GetTransform(RI::GRC::kView).TransformPoint(viewed, point);
  viewed.w = 1.0f;
  RI::GRC::GetTransform(RI::GRC::kProjection).Transform(clip, viewed);
  if (!(clip.w > 0.0f)) return;
  const float depth = clip.z / clip.w;
  if (!(depth > 0.0f && depth < 1.0f)) return;
  float w, h;
  BackBufferSize(w, h);
  DrawAlignedImage((clip.x / clip.w * 0.5f + 0.5f) * w, (-clip.y / clip.w * 0.5f + 0.5f) * h, colour, texture,
                   alignment);
}

float PixelSizeAt(const Vector& point) {
  const Matrix& projection = RI::GRC::GetTransform(RI::GRC::kProjection);
  float w, h;
  BackBufferSize(w, h);
  auto screenX = [&](const Vector& p) {
    Vector clip;
    projection.TransformPoint(clip, p);
    return (clip.x / clip.w * 0.5f + 0.5f) * w;
  };
  const Vector next{point.x + 1.0f, point.y, point.z, point.w};
  return 1.0f / (screenX(next) - screenX(point));
}

}  // namespace Component::Draw::PrimitiveBatcher
