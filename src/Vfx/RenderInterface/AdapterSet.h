#pragma once

#include "src/Vfx/RenderInterface/ICore.h"
#include "src/Vfx/RenderInterface/RendererFaces.h"
#include "src/Vfx/RenderInterface/ResourceFaces.h"

namespace YORB::Ulka::Engine::Vfx::RenderInterface {

// The one adapter of each face, published by the engine adapter once the
// scene world exists; the effects engine's drawing code reaches the device
// and the resources through them. Null until published.
struct AdapterSet {
  ICore* core = nullptr;
  IBaseTexture* baseTexture = nullptr;
  ITexture* texture = nullptr;
  IVolumeTexture* volumeTexture = nullptr;
  ICubeTexture* cubeTexture = nullptr;
  IVertexShader* vertexShader = nullptr;
  IPixelShader* pixelShader = nullptr;
  IVertexBuffer* vertexBuffer = nullptr;
  IIndexBuffer* indexBuffer = nullptr;
  ISurface* surface = nullptr;
  IVertexDeclaration* vertexDeclaration = nullptr;
  Renderer::IShaderPatch* shaderPatch = nullptr;
  Renderer::IPixelShader* rendererPixelShader = nullptr;
  Renderer::IVertexShader* rendererVertexShader = nullptr;
  Renderer::IRenderState* renderState = nullptr;
  Renderer::IRenderTexture* renderTexture = nullptr;
};

// Scene thread: published before any effect draws, read while drawing.
const AdapterSet& GetAdapters();
void PublishAdapters(const AdapterSet& adapters);

}  // namespace YORB::Ulka::Engine::Vfx::RenderInterface
