#include "src/Dw/Device/DeviceObjectReleaser.h"

#include "platform/D3D9/D3D9Device.h"
#include "src/Dw/Device/OcclusionQueryHolder.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

using namespace Platform::D3D9;

namespace {

ImmediateReleaser& Immediate() {
  static ImmediateReleaser immediate;
  return immediate;
}

DeviceObjectReleaser*& Installed() {
  static DeviceObjectReleaser* installed = nullptr;
  return installed;
}

void ReleaseObject(IUnknown* object) {
  if (object) object->Release();
}

}  // namespace

DeviceObjectReleaser& DeviceObjectReleaser::Get() {
  DeviceObjectReleaser* installed = Installed();
  return installed ? *installed : Immediate();
}

void DeviceObjectReleaser::Install(DeviceObjectReleaser* releaser) {
  Installed() = releaser;
}

void DeviceObjectReleaser::FreeHolder(OcclusionQueryHolder* holder) {
  if (!holder) return;
  ReleaseObject(holder->query);
  delete holder;
}

void ImmediateReleaser::ReleaseOcclusionQueryHolder(OcclusionQueryHolder* holder) {
  FreeHolder(holder);
}
void ImmediateReleaser::ReleaseEventQuery(IDirect3DQuery9* query) {
  ReleaseObject(query);
}
void ImmediateReleaser::ReleaseUnused(IUnknown* object) {
  ReleaseObject(object);
}
void ImmediateReleaser::ReleasePixelShader(IDirect3DPixelShader9* shader) {
  ReleaseObject(shader);
}
void ImmediateReleaser::ReleaseVertexShader(IDirect3DVertexShader9* shader) {
  ReleaseObject(shader);
}
void ImmediateReleaser::ReleaseIndexBuffer(IDirect3DIndexBuffer9* buffer) {
  ReleaseObject(buffer);
}
void ImmediateReleaser::ReleaseVertexBuffer(IDirect3DVertexBuffer9* buffer) {
  ReleaseObject(buffer);
}
void ImmediateReleaser::ReleaseTexture(IDirect3DBaseTexture9* texture) {
  ReleaseObject(texture);
}
void ImmediateReleaser::ReleaseSurface(IDirect3DSurface9* surface) {
  ReleaseObject(surface);
}
void ImmediateReleaser::ReleaseVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  ReleaseObject(declaration);
}

ReleaseQueue::ReleaseQueue() {
  for (auto& side : holders_) side.reserve(200);
  for (auto& kind : objects_)
    for (auto& side : kind) side.reserve(200);
  Install(this);
}

ReleaseQueue::~ReleaseQueue() {
  FlushBoth();
  if (Installed() == this) Install(nullptr);
}

void ReleaseQueue::Push(Kind kind, IUnknown* object) {
  if (object) objects_[kind][push_].push_back(object);
}

void ReleaseQueue::Flush() {
  for (OcclusionQueryHolder* holder : holders_[flush_]) FreeHolder(holder);
  holders_[flush_].clear();
  for (auto& kind : objects_) {
    for (IUnknown* object : kind[flush_]) object->Release();
    kind[flush_].clear();
  }
  push_ = flush_;
  flush_ = 1 - flush_;
}

void ReleaseQueue::FlushBoth() {
  Flush();
  Flush();
}

std::size_t ReleaseQueue::Pending() const {
  std::size_t n = holders_[0].size() + holders_[1].size();
  for (const auto& kind : objects_) n += kind[0].size() + kind[1].size();
  return n;
}

void ReleaseQueue::ReleaseOcclusionQueryHolder(OcclusionQueryHolder* holder) {
  if (holder) holders_[push_].push_back(holder);
}
void ReleaseQueue::ReleaseEventQuery(IDirect3DQuery9* query) {
  Push(kEventQuery, query);
}
void ReleaseQueue::ReleaseUnused(IUnknown* object) {
  Push(kUnused, object);
}
void ReleaseQueue::ReleasePixelShader(IDirect3DPixelShader9* shader) {
  Push(kPixelShader, shader);
}
void ReleaseQueue::ReleaseVertexShader(IDirect3DVertexShader9* shader) {
  Push(kVertexShader, shader);
}
void ReleaseQueue::ReleaseIndexBuffer(IDirect3DIndexBuffer9* buffer) {
  Push(kIndexBuffer, buffer);
}
void ReleaseQueue::ReleaseVertexBuffer(IDirect3DVertexBuffer9* buffer) {
  Push(kVertexBuffer, buffer);
}
void ReleaseQueue::ReleaseTexture(IDirect3DBaseTexture9* texture) {
  Push(kTexture, texture);
}
void ReleaseQueue::ReleaseSurface(IDirect3DSurface9* surface) {
  Push(kSurface, surface);
}
void ReleaseQueue::ReleaseVertexDeclaration(IDirect3DVertexDeclaration9* declaration) {
  Push(kVertexDeclaration, declaration);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
