#include "src/UlkaVfx/RenderInterface/AdapterInstances.h"

#include "src/UlkaVfx/RenderInterface/Core.h"
#include "src/UlkaVfx/RenderInterface/RendererAdapters.h"
#include "src/UlkaVfx/RenderInterface/ResourceAdapters.h"
#include "src/UlkaVfx/RenderInterface/ShaderAdapters.h"

namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface {
namespace {

template <class Adapter, class Face>
void Ensure(Face*& slot) {
  if (slot == nullptr) slot = new (kAdapterCategory) Adapter();
}

}  // namespace

const Vfx::RenderInterface::AdapterSet& CreateAdapterInstances() {
  Vfx::RenderInterface::AdapterSet set = Vfx::RenderInterface::GetAdapters();
  // In the order the effects engine numbers them.
  Ensure<Core>(set.core);
  Ensure<BaseTexture>(set.baseTexture);
  Ensure<Texture>(set.texture);
  Ensure<VolumeTexture>(set.volumeTexture);
  Ensure<CubeTexture>(set.cubeTexture);
  Ensure<VertexShader>(set.vertexShader);
  Ensure<PixelShader>(set.pixelShader);
  Ensure<VertexBuffer>(set.vertexBuffer);
  Ensure<IndexBuffer>(set.indexBuffer);
  Ensure<Surface>(set.surface);
  Ensure<VertexDeclaration>(set.vertexDeclaration);
  Ensure<Renderer::ShaderPatch>(set.shaderPatch);
  Ensure<Renderer::PixelShader>(set.rendererPixelShader);
  Ensure<Renderer::VertexShader>(set.rendererVertexShader);
  Ensure<Renderer::RenderState>(set.renderState);
  Ensure<Renderer::RenderTexture>(set.renderTexture);
  Vfx::RenderInterface::PublishAdapters(set);
  return Vfx::RenderInterface::GetAdapters();
}

void DestroyAdapterInstances() {
  const Vfx::RenderInterface::AdapterSet set = Vfx::RenderInterface::GetAdapters();
  Vfx::RenderInterface::PublishAdapters({});
  // Every face is an effects object: its destructor is virtual and its
  // block goes back through the effects allocator.
  delete set.core;
  delete set.baseTexture;
  delete set.texture;
  delete set.volumeTexture;
  delete set.cubeTexture;
  delete set.vertexShader;
  delete set.pixelShader;
  delete set.vertexBuffer;
  delete set.indexBuffer;
  delete set.surface;
  delete set.vertexDeclaration;
  delete set.shaderPatch;
  delete set.rendererPixelShader;
  delete set.rendererVertexShader;
  delete set.renderState;
  delete set.renderTexture;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::RenderInterface
