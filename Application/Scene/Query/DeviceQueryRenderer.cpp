#include "Application/Scene/Query/DeviceQueryRenderer.h"

namespace Application::Scene::Query {

namespace D3D = Platform::D3D9;

namespace {

constexpr D3D::DWORD kSourceBlendState = 19;       // D3DRS_SRCBLEND
constexpr D3D::DWORD kDestinationBlendState = 20;  // D3DRS_DESTBLEND
// Engine blend codes count from 1 past Direct3D's (code 6 is D3DBLEND_SRCALPHA = 5).
constexpr std::uint32_t kEngineBlendOffset = 1;

D3D::D3DMATRIX ToDevice(const Matrix& m) {
  D3D::D3DMATRIX out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[r][c];
  return out;
}

class DeviceQuery : public IOcclusionQueryObject {
 public:
  explicit DeviceQuery(D3D::IDirect3DQuery9* query) : query_(query) {}
  ~DeviceQuery() override { query_->Release(); }
  DeviceQuery(const DeviceQuery&) = delete;
  DeviceQuery& operator=(const DeviceQuery&) = delete;
  void Begin() override { query_->Issue(D3D::D3DISSUE_BEGIN); }
  void End() override { query_->Issue(D3D::D3DISSUE_END); }
  // Anything but a result (not yet, a lost device) counts as not complete.
  bool Poll(std::uint32_t& pixels) override {
    D3D::DWORD count = 0;
    if (query_->GetData(&count, sizeof count, 0) != D3D::S_OK) return false;
    pixels = count;
    return true;
  }

 private:
  D3D::IDirect3DQuery9* query_;
};

}  // namespace

DeviceQueryRenderer::DeviceQueryRenderer(D3D::IDirect3DDevice9* device) : device_(device) {
  view_.SetIdentity();
  device_->CreateQuery(D3D::D3DQUERYTYPE_EVENT, &flushQuery_);
}

DeviceQueryRenderer::~DeviceQueryRenderer() {
  if (flushQuery_) flushQuery_->Release();
}

void DeviceQueryRenderer::SetProjection(const Matrix& projection) {
  const D3D::D3DMATRIX m = ToDevice(projection);
  device_->SetTransform(D3D::D3DTS_PROJECTION, &m);
}

std::unique_ptr<IOcclusionQueryObject> DeviceQueryRenderer::CreateQuery() {
  D3D::IDirect3DQuery9* query = nullptr;
  if (device_->CreateQuery(D3D::D3DQUERYTYPE_OCCLUSION, &query) != D3D::S_OK || !query) return nullptr;
  return std::make_unique<DeviceQuery>(query);
}

void DeviceQueryRenderer::SetRenderState(std::uint32_t state, std::uint32_t value) {
  device_->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(state), value);
}

void DeviceQueryRenderer::SetBlendFactors(std::uint32_t source, std::uint32_t destination) {
  device_->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(kSourceBlendState),
                          source - kEngineBlendOffset);
  device_->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(kDestinationBlendState),
                          destination - kEngineBlendOffset);
}

void DeviceQueryRenderer::SetDefaultPrograms(int) {
  device_->SetVertexShader(nullptr);
  device_->SetPixelShader(nullptr);
  device_->SetFVF(D3D::D3DFVF_XYZ);
}

void DeviceQueryRenderer::SetViewTransform(const Matrix& view) {
  view_ = view;
  const D3D::D3DMATRIX m = ToDevice(view);
  device_->SetTransform(D3D::D3DTS_VIEW, &m);
}

Vector DeviceQueryRenderer::GetViewCameraPosition() {
  Matrix inverse;
  view_.InverseAffine(inverse);
  return Vector{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], 1.0f};
}

void DeviceQueryRenderer::DrawBox(const Vector& minimum, const Vector& maximum, const Matrix* transform) {
  static constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
  const float xs[2] = {minimum.x, maximum.x}, ys[2] = {minimum.y, maximum.y}, zs[2] = {minimum.z, maximum.z};
  float corners[8][3];
  for (int n = 0; n < 8; ++n) {
    Vector p{xs[n & 1], ys[(n >> 1) & 1], zs[(n >> 2) & 1], 1.0f};
    if (transform) transform->TransformPoint(p, Vector(p));
    corners[n][0] = p.x, corners[n][1] = p.y, corners[n][2] = p.z;
  }
  float vertices[36][3];
  int v = 0;
  for (const auto& face : kFaces) {
    for (int t : {0, 1, 2, 0, 2, 3}) {
      for (int k = 0; k < 3; ++k) vertices[v][k] = corners[face[t]][k];
      ++v;
    }
  }
  Matrix identity;
  identity.SetIdentity();
  const D3D::D3DMATRIX world = ToDevice(identity);
  device_->SetTransform(D3D::D3DTS_WORLD, &world);
  device_->SetFVF(D3D::D3DFVF_XYZ);
  device_->DrawPrimitiveUP(D3D::D3DPT_TRIANGLELIST, 12, vertices, sizeof vertices[0]);
}

void DeviceQueryRenderer::Flush() {
  if (flushQuery_) flushQuery_->Issue(D3D::D3DISSUE_END);
}

}  // namespace Application::Scene::Query
