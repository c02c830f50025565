#pragma once

// The render interface over the recording device, the scene graph's
// resource manager and the renderer's factories, as the graphics manager
// sets them up; teardown checks that no device object was left behind.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/D3D9/RecordingResources.h"
#include "src/Dw/DeviceBuffers.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest {

namespace Dw = YORB::Ulka::Engine::Dw;
namespace R = YORB::Ulka::Engine::Dw::Renderer;
namespace SG = YORB::Ulka::Engine::Dw::SceneGraph::Resource;
using Bytes = std::vector<std::uint8_t>;

class ResourceFixture : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 64, 0);
    defaults_ = R::RegisterRendererResources();
    ASSERT_NE(defaults_, nullptr);
  }
  void TearDown() override {
    delete defaults_;
    SG::ResourceManager::DestroyInstance();
    RenderInterfaceFixture::TearDown();
  }

  SG::IResourceNodeFactory* Factory(std::uint32_t type) {
    return SG::ResourceManager::GetInstance()->GetFactory(type);
  }
  // Through the registered factory; null when it refused the bytes.
  template <class T>
  T* Make(std::uint32_t type, const char* name, const Bytes& bytes) {
    SG::ResourceNode* node = nullptr;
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

  R::RendererDefaultResources* defaults_ = nullptr;
};

// Keeps the reference requests a node makes, in order.
class RequestLog : public SG::IReferenceRequestListener {
 public:
  struct Request {
    SG::ResourceUid id;
    std::uint32_t type;
    SG::ResourceUid second;
    std::uint32_t secondType;
  };
  bool OnRequest(const SG::ResourceUid& id, std::uint32_t type, const SG::ResourceUid& second,
                 std::uint32_t secondType) override {
    requests.push_back({id, type, second, secondType});
    return true;
  }
  std::vector<Request> requests;
};

}  // namespace YORB::Ulka::Engine::Dw::Renderer::RendererTest
