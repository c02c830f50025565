// The drawing device's queries: occlusion counts from GL's samples passed,
// events done once GL has finished.

#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDeviceParts.h"

namespace Platform::D3D9 {

using namespace GlParts;

HRESULT GlDevice::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) {
  Guard guard(inner_->Lock());
  IDirect3DQuery9* inner = nullptr;
  const HRESULT hr = inner_->CreateQuery(type, query ? &inner : nullptr);
  if (FAILED(hr) || !query) return hr;
  *query = new GlQuery(this, inner);
  inner->Release();  // the wrapper holds its own reference
  return hr;
}

HRESULT GlDevice::IssueQuery(GlQuery* query, DWORD flags) {
  Guard guard(inner_->Lock());
  const HRESULT hr = query->inner_->Issue(flags);
  if (FAILED(hr) || !Enter(true)) return hr;
  if (query->GetQueryType() == D3DQUERYTYPE_OCCLUSION) {
    if (flags & D3DISSUE_BEGIN) {
      if (query->begun_) glEndQuery(GL_SAMPLES_PASSED);
      if (!query->name_) glGenQueries(1, &query->name_);
      glBeginQuery(GL_SAMPLES_PASSED, query->name_);
      query->begun_ = true;
      query->ended_ = false;
    }
    if ((flags & D3DISSUE_END) && query->begun_) {
      glEndQuery(GL_SAMPLES_PASSED);
      query->begun_ = false;
      query->ended_ = true;
    }
  } else if (flags & D3DISSUE_END) {
    glFlush();
  }
  return hr;
}

HRESULT GlDevice::QueryData(GlQuery* query, void* data, DWORD size, DWORD flags) {
  Guard guard(inner_->Lock());
  if (query->GetQueryType() != D3DQUERYTYPE_OCCLUSION || !query->ended_) {
    if (query->GetQueryType() == D3DQUERYTYPE_EVENT && Enter()) glFinish();
    return query->inner_->GetData(data, size, flags);
  }
  if (!Enter()) return D3DERR_DEVICELOST;
  GLuint available = GL_FALSE;
  glGetQueryObjectuiv(query->name_, GL_QUERY_RESULT_AVAILABLE, &available);
  if (!available) {
    if (!(flags & D3DGETDATA_FLUSH)) return S_FALSE;
    glFinish();
    glGetQueryObjectuiv(query->name_, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return S_FALSE;
  }
  if (!data || size == 0) return S_OK;
  if (size < sizeof(DWORD)) return D3DERR_INVALIDCALL;
  GLuint samples = 0;
  glGetQueryObjectuiv(query->name_, GL_QUERY_RESULT, &samples);
  const DWORD pixels = samples;
  std::memcpy(data, &pixels, sizeof pixels);
  return S_OK;
}

void GlDevice::ForgetQuery(GlQuery* query) {
  Guard guard(inner_->Lock());
  if (query->name_) impl_->deadQueries.push_back(query->name_);
  query->name_ = 0;
}

GlQuery::GlQuery(GlDevice* device, IDirect3DQuery9* inner) : device_(device), inner_(inner) {
  inner_->AddRef();
  device_->AddRef();
}

GlQuery::~GlQuery() {
  device_->ForgetQuery(this);
  device_->Release();
  inner_->Release();
}

HRESULT GlQuery::GetDevice(IDirect3DDevice9** device) {
  if (!device) return D3DERR_INVALIDCALL;
  device_->AddRef();
  *device = device_;
  return S_OK;
}

HRESULT GlQuery::Issue(DWORD flags) {
  return device_->IssueQuery(this, flags);
}

HRESULT GlQuery::GetData(void* data, DWORD size, DWORD flags) {
  return device_->QueryData(this, data, size, flags);
}

}  // namespace Platform::D3D9
