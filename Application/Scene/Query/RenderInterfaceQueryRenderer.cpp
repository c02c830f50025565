#include "Application/Scene/Query/RenderInterfaceQueryRenderer.h"

#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Device/Queries.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/SceneServices.h"
#include "src/Dw/Renderer/Materials/Material.h"

namespace Application::Scene::Query {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace {

class RenderInterfaceQuery : public IOcclusionQueryObject {
 public:
  explicit RenderInterfaceQuery(RI::OcclusionQuery* query) : query_(query) {}
  void Begin() override { query_->Begin(); }
  void End() override { query_->End(); }
  bool Poll(std::uint32_t& pixels) override { return query_->GetResult(pixels); }

 private:
  std::unique_ptr<RI::OcclusionQuery> query_;
};

}  // namespace

std::unique_ptr<IOcclusionQueryObject> RenderInterfaceQueryRenderer::CreateQuery() {
  RI::OcclusionQuery* query = RI::OcclusionQuery::Create();
  if (!query) return nullptr;
  return std::make_unique<RenderInterfaceQuery>(query);
}

void RenderInterfaceQueryRenderer::SetRenderState(std::uint32_t state, std::uint32_t value) {
  if (RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance())
    cache->SetRenderState(static_cast<Platform::D3D9::D3DRENDERSTATETYPE>(state), value);
}

void RenderInterfaceQueryRenderer::SetBlendFactors(std::uint32_t source, std::uint32_t destination) {
  RI::GRC::SetBlendFactors(source, destination, source, destination);
}

void RenderInterfaceQueryRenderer::SetDefaultPrograms(int index) {
  RI::GRC::SetDefaultVertexShader(index);
  RI::GRC::SetDefaultPixelShader(index);
}

Matrix RenderInterfaceQueryRenderer::GetViewTransform() {
  return RI::GRC::GetTransform(RI::GRC::kView);
}

void RenderInterfaceQueryRenderer::SetViewTransform(const Matrix& view) {
  RI::GRC::SetTransform(RI::GRC::kView, view);
}

Vector RenderInterfaceQueryRenderer::GetViewCameraPosition() {
  Vector eye;
  return RI::GRC::GetViewCameraPosition(eye);
}

void RenderInterfaceQueryRenderer::DrawBox(const Vector& minimum, const Vector& maximum,
                                           const Matrix* transform) {
  static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  Matrix identity;
  identity.SetIdentity();
  RI::GRC::DrawBoxMinMax(minimum, maximum, transform ? *transform : identity, kWhite, 1);
}

void RenderInterfaceQueryRenderer::MarkRenderStateDirty() {
  YORB::Ulka::Engine::Dw::Renderer::Material::ResetCurrentMaterial();
}

}  // namespace Application::Scene::Query
