#include "src/Dw/Renderer/RendererResources.h"

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Materials/MaterialResourceNode.h"
#include "src/Dw/Renderer/Resources/MeshContainer.h"
#include "src/Dw/Renderer/Resources/ModelResourceNode.h"
#include "src/Dw/Renderer/Resources/PrtResourceNode.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/Renderer/Resources/TextureResourceNode.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

constexpr Platform::D3D9::DWORD kDepthLessEqual = 4;

template <class Factory>
void Register(std::uint32_t type) {
  SceneGraph::Resource::ResourceFactory::RegisterNodeFactory(type, new (kCategoryRenderer) Factory);
}

}  // namespace

RendererDefaultResources* RegisterRendererResources() {
  if (RendererDefaultResources::GetCurrent() != nullptr) return nullptr;
  Register<ModelResourceNodeFactory>(kTypeModel);
  Register<TextureResourceNodeFactory>(kTypeTextureDds);
  Register<TextureResourceNodeDDXFactory>(kTypeTextureTxb);
  Register<MaterialResourceNodeFactory>(kTypeMaterial);
  Register<MaterialResourceNodeFactory>(kTypeMaterialAlternate);
  Register<PRTBlockSetResourceNodeFactory>(kTypePrtBlockSet);
  Register<PRTStreamResourceNodeFactory>(kTypePrtStream);
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance()) {
    RenderInterface::GRC::SetDepthTest(true);
    cache->SetRenderState(Platform::D3D9::D3DRS_ZFUNC, kDepthLessEqual);
  }
  Math::Matrix identity;
  identity.SetIdentity();
  for (int slot :
       {RenderInterface::GRC::kWorld, RenderInterface::GRC::kView, RenderInterface::GRC::kProjection})
    RenderInterface::GRC::SetTransform(slot, identity);
  return new (kCategoryRenderer) RendererDefaultResources;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
