#pragma once

// The render interface over the recording device, the scene graph's
// resource manager and the renderer's factories, as the graphics manager
// sets them up; teardown checks that no device object was left behind.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/D3D9/RecordingResources.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {

using Bytes = std::vector<std::uint8_t>;

class ResourceFixture : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    defaults_ = Renderer::RegisterRendererResources();
    ASSERT_NE(defaults_, nullptr);
  }
  void TearDown() override {
    delete defaults_;
    SceneGraph::Resource::ResourceManager::DestroyInstance();
    RenderInterfaceFixture::TearDown();
  }

  SceneGraph::Resource::IResourceNodeFactory* Factory(std::uint32_t type) {
    return SceneGraph::Resource::ResourceManager::GetInstance()->GetFactory(type);
  }
  // Through the registered factory; null when it refused the bytes.
  template <class T>
  T* Make(std::uint32_t type, const char* name, const Bytes& bytes) {
    SceneGraph::Resource::ResourceNode* node = nullptr;
    if (!Factory(type)->Create(&node, type, name, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                               nullptr))
      return nullptr;
    return dynamic_cast<T*>(node);
  }

  static Bytes DeviceBytes(const Dw::RenderInterface::VertexBuffer* buffer) {
    auto* recorded = dynamic_cast<Platform::D3D9::RecordingVertexBuffer*>(buffer->GetBuffer());
    return recorded != nullptr ? recorded->Storage().Bytes() : Bytes{};
  }
  static Bytes DeviceBytes(const Dw::RenderInterface::IndexBuffer* buffer) {
    auto* recorded = dynamic_cast<Platform::D3D9::RecordingIndexBuffer*>(buffer->GetBuffer());
    return recorded != nullptr ? recorded->Storage().Bytes() : Bytes{};
  }
  template <class T>
  static Bytes HostBytes(const std::vector<T>& values) {
    Bytes out(values.size() * sizeof(T));
    std::memcpy(out.data(), values.data(), out.size());
    return out;
  }

  Renderer::RendererDefaultResources* defaults_ = nullptr;
};

// Keeps the reference requests a node makes, in order.
class RequestLog : public SceneGraph::Resource::IReferenceRequestListener {
 public:
  struct Request {
    SceneGraph::Resource::ResourceUid id;
    std::uint32_t type;
    SceneGraph::Resource::ResourceUid second;
    std::uint32_t secondType;
  };
  bool OnRequest(const SceneGraph::Resource::ResourceUid& id, std::uint32_t type,
                 const SceneGraph::Resource::ResourceUid& second, std::uint32_t secondType) override {
    requests.push_back({id, type, second, secondType});
    return true;
  }
  std::vector<Request> requests;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
