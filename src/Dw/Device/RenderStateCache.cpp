#include "src/Dw/Device/RenderStateCache.h"

#include <cstring>
#include <new>

#include "src/Dw/Device/DwMemory.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

using namespace Platform::D3D9;

namespace {

RenderStateCache*& Instance() {
  static RenderStateCache* instance = nullptr;
  return instance;
}

const void* const kInvalid = reinterpret_cast<const void*>(~std::uintptr_t{0});

// Compares data with rows[start..start+count); at the first difference copies
// the rest of data into the rows and reports true. Registers beyond the rows
// cannot be cached and always count as different.
template <typename T, int Lanes, int Rows>
bool UpdateRows(T (&rows)[Rows][Lanes], D3D::UINT start, const T* data, D3D::UINT count) {
  const D3D::UINT inRange = start + count <= static_cast<D3D::UINT>(Rows) ? count : Rows - start;
  for (D3D::UINT i = 0; i < inRange; ++i) {
    bool equal = true;
    for (int lane = 0; lane < Lanes; ++lane) equal = equal && rows[start + i][lane] == data[i * Lanes + lane];
    if (!equal) {
      std::memcpy(&rows[start + i][0], data + i * Lanes, sizeof(T) * Lanes * (inRange - i));
      return true;
    }
  }
  return inRange != count;
}

template <int Rows>
bool UpdateBools(std::uint32_t (&rows)[Rows], D3D::UINT start, const D3D::BOOL* data, D3D::UINT count) {
  const D3D::UINT inRange = start + count <= static_cast<D3D::UINT>(Rows) ? count : Rows - start;
  for (D3D::UINT i = 0; i < inRange; ++i) {
    if (rows[start + i] != static_cast<std::uint32_t>(data[i])) {
      for (D3D::UINT j = i; j < inRange; ++j) rows[start + j] = static_cast<std::uint32_t>(data[j]);
      return true;
    }
  }
  return inRange != count;
}

template <typename T>
bool Update(T& slot, T value) {
  if (slot == value) return false;
  slot = value;
  return true;
}

// Texture slot of a Direct3D sampler index, -1 for indices the record lacks.
int TextureSlot(DWORD sampler) {
  if (sampler < 16) return static_cast<int>(sampler);
  if (sampler >= 256 && sampler <= 260) return static_cast<int>(16 + sampler - 257);
  return -1;
}

}  // namespace

BackEndChoice ChooseBackEnd(int mode, std::uint32_t physicalCores) {
  using Kind = BackEndChoice::Kind;
  if (mode < 0) return {Kind::None, 0};
  if (mode == 0) {
    if (physicalCores <= 1) return {Kind::Immediate, 0};
    if (physicalCores == 2) return {Kind::Deferred, 0};
    return {Kind::Parallel, static_cast<int>(physicalCores)};
  }
  if (mode == 1) return {Kind::Immediate, 0};
  if (mode == 2) return {Kind::Deferred, 0};
  return {Kind::Parallel, mode};
}

RenderStateCache::RenderStateCache(IRenderDevice* backEnd) : backEnd_(backEnd) {
  void* block = DwAllocate(sizeof(Record), kCategoryRenderInterface);
  if (!block) throw std::bad_alloc();
  record_ = new (block) Record;
  Invalidate();
}

RenderStateCache::~RenderStateCache() {
  DwFree(record_);
  delete backEnd_;
  if (Instance() == this) Instance() = nullptr;
}

RenderStateCache* RenderStateCache::GetInstance() {
  return Instance();
}
void RenderStateCache::SetInstance(RenderStateCache* cache) {
  Instance() = cache;
}

void RenderStateCache::SetBackEnd(IRenderDevice* backEnd) {
  if (backEnd == backEnd_) return;
  delete backEnd_;
  backEnd_ = backEnd;
}

void RenderStateCache::Invalidate() {
  Record& r = *record_;
  for (int i = 0; i < 16; ++i) {
    r.vertexBool[i] = 0xFFFF;
    r.pixelBool[i] = 0xFFFF;
    for (int lane = 0; lane < 4; ++lane) {
      r.vertexInt[i][lane] = 0xFFFF;
      r.pixelInt[i][lane] = 0xFFFF;
    }
  }
  for (int i = 0; i < 256; ++i) {
    const float invalid[4] = {999.9f, 999.9f, 999.9f, 1.0f};
    std::memcpy(r.vertexFloat[i], invalid, sizeof invalid);
    std::memcpy(r.pixelFloat[i], invalid, sizeof invalid);
  }
  r.scissor = RECT{0, 0, 0, 0};
  r.viewport = D3DVIEWPORT9{0, 0, 0, 0, 0.0f, 0.0f};
  r.depthStencil = kInvalid;
  r.declaration = kInvalid;
  std::memset(r.samplerStates, 0xFF, sizeof r.samplerStates);
  std::memset(r.renderStates, 0xFF, sizeof r.renderStates);
  samplerStateKnown_.reset();
  renderStateKnown_.reset();
  for (const void*& t : r.textures) t = kInvalid;
  for (Record::Stream& s : r.streams) s = Record::Stream{kInvalid, 0, 0};
  std::memset(r.streamFrequencies, 0xFF, sizeof r.streamFrequencies);
  r.indices = kInvalid;
  r.vertexShader = kInvalid;
  r.pixelShader = kInvalid;
  for (const void*& t : r.renderTargets) t = kInvalid;
}

void RenderStateCache::Reset() {
  Invalidate();
  if (backEnd_) backEnd_->DiscardPending();
}

// ---- Filtered operations ----

D3D::HRESULT RenderStateCache::SetVertexShaderConstantF(UINT start, const float* data, UINT count) {
  if (start >= 256 || !UpdateRows(record_->vertexFloat, start, data, count)) return S_OK;
  return backEnd_->SetVertexShaderConstantF(start, count, data);
}

D3D::HRESULT RenderStateCache::SetVertexShaderConstantFAlt(UINT start, const float* data, UINT count) {
  if (start >= 256 || !UpdateRows(record_->vertexFloat, start, data, count)) return S_OK;
  return backEnd_->SetVertexShaderConstantFAlt(start, count, data);
}

D3D::HRESULT RenderStateCache::SetVertexShaderConstantI(UINT start, const std::int32_t* data, UINT count) {
  if (start >= 16 ||
      !UpdateRows(record_->vertexInt, start, reinterpret_cast<const std::uint32_t*>(data), count))
    return S_OK;
  return backEnd_->SetVertexShaderConstantI(start, count, data);
}

D3D::HRESULT RenderStateCache::SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) {
  if (start >= 16 || !UpdateBools(record_->vertexBool, start, data, count)) return S_OK;
  return backEnd_->SetVertexShaderConstantB(start, count, data);
}

D3D::HRESULT RenderStateCache::SetPixelShaderConstantF(UINT start, const float* data, UINT count) {
  if (start >= 256 || !UpdateRows(record_->pixelFloat, start, data, count)) return S_OK;
  return backEnd_->SetPixelShaderConstantF(start, count, data);
}

D3D::HRESULT RenderStateCache::SetPixelShaderConstantFAlt(UINT start, const float* data, UINT count) {
  if (start >= 256 || !UpdateRows(record_->pixelFloat, start, data, count)) return S_OK;
  return backEnd_->SetPixelShaderConstantFAlt(start, count, data);
}

D3D::HRESULT RenderStateCache::SetPixelShaderConstantI(UINT start, const std::int32_t* data, UINT count) {
  if (start >= 16 ||
      !UpdateRows(record_->pixelInt, start, reinterpret_cast<const std::uint32_t*>(data), count))
    return S_OK;
  return backEnd_->SetPixelShaderConstantI(start, count, data);
}

D3D::HRESULT RenderStateCache::SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) {
  if (start >= 16 || !UpdateBools(record_->pixelBool, start, data, count)) return S_OK;
  return backEnd_->SetPixelShaderConstantB(start, count, data);
}

bool RenderStateCache::IsSamplerStateKnown(DWORD sampler, D3DSAMPLERSTATETYPE type) const {
  return sampler < kSamplerCount && type < kSamplerStateCount &&
         samplerStateKnown_.test(sampler * kSamplerStateCount + type);
}

bool RenderStateCache::IsRenderStateKnown(D3DRENDERSTATETYPE state) const {
  return state < kRenderStateCount && renderStateKnown_.test(state);
}

D3D::HRESULT RenderStateCache::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  // States outside the record are not cached: they always reach the back end.
  if (sampler < kSamplerCount && type < kSamplerStateCount) {
    const std::size_t entry = sampler * kSamplerStateCount + type;
    std::uint32_t& slot = record_->samplerStates[sampler][type];
    if (samplerStateKnown_.test(entry) && slot == value) return S_OK;
    slot = value;
    samplerStateKnown_.set(entry);
  }
  return backEnd_->SetSamplerState(sampler, type, value);
}

D3D::HRESULT RenderStateCache::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (state < kRenderStateCount) {
    if (renderStateKnown_.test(state) && record_->renderStates[state] == value) return S_OK;
    record_->renderStates[state] = value;
    renderStateKnown_.set(state);
  }
  return backEnd_->SetRenderState(state, value);
}

D3D::HRESULT RenderStateCache::SetScissorRect(const RECT* rect) {
  if (!rect) return D3DERR_INVALIDCALL;
  RECT& r = record_->scissor;
  if (r.left == rect->left && r.top == rect->top && r.right == rect->right && r.bottom == rect->bottom)
    return S_OK;
  r = *rect;
  return backEnd_->SetScissorRect(rect);
}

D3D::HRESULT RenderStateCache::SetTexture(DWORD sampler, IDirect3DBaseTexture9* texture) {
  const int slot = TextureSlot(sampler);
  if (slot >= 0 && !Update<const void*>(record_->textures[slot], texture)) return S_OK;
  return backEnd_->SetTexture(sampler, texture);
}

D3D::HRESULT RenderStateCache::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  if (!Update<const void*>(record_->declaration, declaration)) return S_OK;
  return backEnd_->SetVertexDeclaration(declaration);
}

D3D::HRESULT RenderStateCache::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                               UINT stride) {
  if (stream < 16) {
    Record::Stream& s = record_->streams[stream];
    if (s.buffer == buffer && s.offset == offset && s.stride == stride) return S_OK;
    s = Record::Stream{buffer, offset, stride};
  }
  return backEnd_->SetStreamSource(stream, buffer, offset, stride);
}

D3D::HRESULT RenderStateCache::SetStreamSourceFreq(UINT stream, UINT divider) {
  if (stream < 16 && !Update(record_->streamFrequencies[stream], divider)) return S_OK;
  return backEnd_->SetStreamSourceFreq(stream, divider);
}

D3D::HRESULT RenderStateCache::SetIndices(IDirect3DIndexBuffer9* buffer) {
  if (!Update<const void*>(record_->indices, buffer)) return S_OK;
  return backEnd_->SetIndices(buffer);
}

D3D::HRESULT RenderStateCache::SetVertexShader(IDirect3DVertexShader9* shader) {
  if (!Update<const void*>(record_->vertexShader, shader)) return S_OK;
  return backEnd_->SetVertexShader(shader);
}

D3D::HRESULT RenderStateCache::SetPixelShader(IDirect3DPixelShader9* shader) {
  if (!Update<const void*>(record_->pixelShader, shader)) return S_OK;
  return backEnd_->SetPixelShader(shader);
}

D3D::HRESULT RenderStateCache::SetRenderTarget(DWORD index, IDirect3DSurface9* surface) {
  if (index < 16 && !Update<const void*>(record_->renderTargets[index], surface)) return S_OK;
  return backEnd_->SetRenderTarget(index, surface);
}

D3D::HRESULT RenderStateCache::SetDepthStencilSurface(IDirect3DSurface9* surface) {
  if (!Update<const void*>(record_->depthStencil, surface)) return S_OK;
  return backEnd_->SetDepthStencilSurface(surface);
}

D3D::HRESULT RenderStateCache::SetViewport(const D3DVIEWPORT9* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  D3DVIEWPORT9& v = record_->viewport;
  // MinZ and MaxZ compare as numbers: -0 equals +0 and a NaN never equals.
  if (v.X == viewport->X && v.Y == viewport->Y && v.Width == viewport->Width &&
      v.Height == viewport->Height && v.MinZ == viewport->MinZ && v.MaxZ == viewport->MaxZ)
    return S_OK;
  v = *viewport;
  return backEnd_->SetViewport(viewport);
}

// ---- Pass-through operations ----

D3D::HRESULT RenderStateCache::Clear(DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  return backEnd_->Clear(flags, color, z, stencil);
}
D3D::HRESULT RenderStateCache::BeginScene() {
  return backEnd_->BeginScene();
}
D3D::HRESULT RenderStateCache::EndScene() {
  return backEnd_->EndScene();
}
D3D::HRESULT RenderStateCache::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  return backEnd_->DrawPrimitive(type, startVertex, primitiveCount);
}
D3D::HRESULT RenderStateCache::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount,
                                               const void* vertexData, UINT stride) {
  return backEnd_->DrawPrimitiveUP(type, primitiveCount, vertexData, stride);
}
D3D::HRESULT RenderStateCache::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertexIndex,
                                                    UINT minIndex, UINT numVertices, UINT startIndex,
                                                    UINT primitiveCount) {
  return backEnd_->DrawIndexedPrimitive(type, baseVertexIndex, minIndex, numVertices, startIndex,
                                        primitiveCount);
}
D3D::HRESULT RenderStateCache::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                                      UINT numVertices, UINT primitiveCount,
                                                      const void* indexData, D3DFORMAT indexFormat,
                                                      const void* vertexData, UINT stride) {
  return backEnd_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertices, primitiveCount, indexData,
                                          indexFormat, vertexData, stride);
}
D3D::HRESULT RenderStateCache::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                           IDirect3DSurface9* target, const RECT* targetRect,
                                           D3DTEXTUREFILTERTYPE filter) {
  return backEnd_->StretchRect(source, sourceRect, target, targetRect, filter);
}
D3D::HRESULT RenderStateCache::IssueTrackedQuery(OcclusionQueryHolder* record, DWORD flags) {
  return backEnd_->IssueTrackedQuery(record, flags);
}
D3D::HRESULT RenderStateCache::IssueQuery(IDirect3DQuery9* query, DWORD flags) {
  return backEnd_->IssueQuery(query, flags);
}
D3D::HRESULT RenderStateCache::LockVertexBuffer(IDirect3DVertexBuffer9* buffer, std::uint32_t offset,
                                                std::uint32_t size, std::uint32_t lockFlags, bool firstFill) {
  return backEnd_->LockVertexBuffer(buffer, offset, size, lockFlags, firstFill);
}
D3D::HRESULT RenderStateCache::UnlockVertexBuffer(IDirect3DVertexBuffer9* buffer, const void* shadowBase) {
  return backEnd_->UnlockVertexBuffer(buffer, shadowBase);
}
D3D::HRESULT RenderStateCache::LockIndexBuffer(IDirect3DIndexBuffer9* buffer, std::uint32_t offset,
                                               std::uint32_t size, std::uint32_t lockFlags, bool firstFill) {
  return backEnd_->LockIndexBuffer(buffer, offset, size, lockFlags, firstFill);
}
D3D::HRESULT RenderStateCache::UnlockIndexBuffer(IDirect3DIndexBuffer9* buffer, const void* shadowBase) {
  return backEnd_->UnlockIndexBuffer(buffer, shadowBase);
}
D3D::HRESULT RenderStateCache::Present(IDirect3DSwapChain9* swapChain) {
  return backEnd_->Present(swapChain);
}
D3D::HRESULT RenderStateCache::EndFrame() {
  return backEnd_->EndFrame();
}
D3D::HRESULT RenderStateCache::PollTrackedQuery(OcclusionQueryHolder* record) {
  return backEnd_->PollTrackedQuery(record);
}
D3D::HRESULT RenderStateCache::WaitForQuery(IDirect3DQuery9* query) {
  return backEnd_->WaitForQuery(query);
}
D3D::HRESULT RenderStateCache::WaitForTasks() {
  return backEnd_->WaitForTasks();
}
bool RenderStateCache::SupportsTasks() {
  return backEnd_->SupportsTasks();
}
D3D::HRESULT RenderStateCache::SubmitTask(TaskBase* task) {
  return backEnd_->SubmitTask(task);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
