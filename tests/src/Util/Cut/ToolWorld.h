#pragma once

// A world for the cut-tool link's tests: the framework's configuration, a
// camera container of plain cameras and a resource graph that makes cut
// nodes from schedule bytes; a transport double that keeps what was sent.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/Math/Matrix.h"
#include "src/Util/IToolTransport.h"
#include "tools/CutToolPacket/CutToolPacketWriter.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator::ToolTest {

using Engine::Dw::SceneGraph::Held;
using ResourceNode = Engine::Dw::SceneGraph::Resource::ResourceNode;

class Camera : public Engine::Fw::SceneObject::ICamera {
 public:
  explicit Camera(std::string name) : name_(std::move(name)) {}
  const char* GetName() const override { return name_.c_str(); }
  Engine::Fw::SceneObject::ICameraContainer* GetContainer() const override { return nullptr; }
  std::uint8_t GetFlag() const override { return flag_; }
  void SetFlag(std::uint8_t flag) override { flag_ = flag; }
  const Engine::Math::Matrix* GetMatrixA() const override { return &a_; }
  const Engine::Math::Matrix* GetMatrixB() const override { return &b_; }
  void SetMatrixA(const Engine::Math::Matrix& m) override { a_ = m; }
  void SetMatrixB(const Engine::Math::Matrix& m) override { b_ = m; }
  std::int32_t GetUserValue() const override { return 0; }

 private:
  std::string name_;
  std::uint8_t flag_ = 0;
  Engine::Math::Matrix a_{};
  Engine::Math::Matrix b_{};
};

class Cameras : public Engine::Fw::SceneObject::ICameraContainer {
 public:
  Engine::Fw::SceneObject::ICamera* CreateCamera(const char* name, std::int32_t) override {
    cameras.push_back(std::make_unique<Camera>(name));
    return cameras.back().get();
  }
  void DestroyCamera(Engine::Fw::SceneObject::ICamera* camera) override {
    for (auto it = cameras.begin(); it != cameras.end(); ++it) {
      if (it->get() == camera) {
        cameras.erase(it);
        ++destroyed;
        return;
      }
    }
  }
  std::int32_t GetCameraCount() const override { return static_cast<std::int32_t>(cameras.size()); }
  Engine::Fw::SceneObject::ICamera* GetCamera(std::int32_t index) const override {
    return cameras[static_cast<std::size_t>(index)].get();
  }
  Engine::Fw::SceneObject::ICamera* FindCamera(const char* name) const override {
    for (const auto& c : cameras)
      if (std::string(c->GetName()) == name) return c.get();
    return nullptr;
  }
  Engine::Fw::SceneObject::ICamera* GetCameraById(std::int32_t) const override { return nullptr; }
  Engine::Fw::SceneObject::ICamera* GetCurrentCamera() const override { return nullptr; }
  void MoveCameraToEnd(const char*) override {}
  void GetViewMatrix(Engine::Math::Matrix&) const override {}
  void GetProjectionMatrix(Engine::Math::Matrix&) const override {}
  void SetCurrentCameraId(std::int32_t) override {}
  std::int32_t GetCurrentCameraId() const override { return 0; }
  std::int32_t UpdateListener() override { return 0; }
  void SetListenerEnabled(bool) override {}
  void AddCamera(Engine::Fw::SceneObject::ICamera*) override {}
  void RemoveCamera(Engine::Fw::SceneObject::ICamera*) override {}

  std::vector<std::unique_ptr<Camera>> cameras;
  int destroyed = 0;
};

// Makes cut nodes from schedule bytes and keeps them until detached.
class Graph : public Engine::Fw::SceneObject::IResourceSceneGraph {
 public:
  Engine::Fw::SceneObject::ResourceAsyncType CreateResourceNode(
      ResourceNode** out, const Engine::Fw::SceneObject::ResourceUid&, const char*, const void*,
      std::uint32_t, ResourceNode*, Engine::Fw::SceneObject::ResourceNodeFactoryArg*) override {
    *out = nullptr;
    return Engine::Fw::SceneObject::ResourceAsyncType::kNotYet;
  }
  ResourceNode* CreateResourceNodeByName(const char* name, const void* data, std::uint32_t size,
                                         ResourceNode* parent) override {
    lastParent = parent;
    Engine::Cut::Scheduler::CutSceneResourceNodeFactory factory;
    ResourceNode* node = nullptr;
    if (!factory.Create(&node, Engine::Cut::Scheduler::kTypeCutScene, name,
                        static_cast<const std::uint8_t*>(data), size, nullptr) ||
        node == nullptr)
      return nullptr;
    node->SetResourceId(Engine::Fw::SceneObject::ResourceUid::FromText(name));
    held.emplace_back(node);
    return node;
  }
  void DetachResourceNode(ResourceNode* node) override {
    for (auto it = held.begin(); it != held.end(); ++it) {
      if (it->Get() == node) {
        held.erase(it);
        ++detached;
        return;
      }
    }
  }
  ResourceNode* FindChildResource(const Engine::Fw::SceneObject::ResourceUid&, std::uint32_t,
                                  ResourceNode*) override {
    return nullptr;
  }
  ResourceNode* FindResource(const Engine::Fw::SceneObject::ResourceUid&, std::uint32_t) override {
    return nullptr;
  }
  ResourceNode* FindChildByName(const char*, ResourceNode*) override { return nullptr; }
  ResourceNode* GetRoot() override { return root.Get(); }

  std::vector<Held<ResourceNode>> held;
  int detached = 0;
  ResourceNode* lastParent = nullptr;
  Held<ResourceNode> root{new ResourceNode("root")};
};

class World : public Engine::Fw::SceneObject::IWorld {
 public:
  Engine::Fw::SceneObject::IActorContainer* GetActorContainer() override { return nullptr; }
  Engine::Fw::SceneObject::IResourceSceneGraph* GetResourceSceneGraph() override { return &graph; }
  Engine::Fw::SceneObject::ICameraContainer* GetCameraContainer() override { return &cameras; }
  Engine::Fw::Framework::ApplicationConfiguration* GetApplicationConfiguration() override {
    return &configuration;
  }
  Engine::Fw::SceneObject::IPhysicsScene* GetPhysicsScene() override { return nullptr; }
  Engine::Fw::SceneObject::IDrawManager* GetDrawManager() override { return nullptr; }
  Engine::Fw::SceneObject::DrawLayer::IDrawLayerManager* GetDrawLayerManager() override { return nullptr; }
  Engine::Fw::SceneObject::IBGLayoutController* GetBGLayoutController() override { return nullptr; }

  Graph graph;
  Cameras cameras;
  Engine::Fw::Framework::ApplicationConfiguration configuration;
};

// Keeps the registration and every packet sent; Deliver plays the tool.
class Transport : public IToolTransport {
 public:
  bool RegisterReceiveFunction(std::uint32_t, ToolReceiveFunction f, void* c) override {
    function = f;
    context = c;
    return true;
  }
  bool IsUp() const override { return true; }
  bool IsConnected() const override { return true; }
  bool Send(std::uint32_t, std::uint32_t, const void* data, std::uint32_t length) override {
    std::lock_guard<std::mutex> guard(lock);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    ::Tools::CutToolPacket::Reply reply;
    ::Tools::CutToolPacket::ReadReply(::Tools::CutToolPacket::Bytes(bytes, bytes + length), reply);
    replies.push_back(reply);
    return true;
  }
  void Deliver(const ::Tools::CutToolPacket::Bytes& packet) const {
    ToolFrame frame{0, 0, packet.data(), static_cast<std::uint32_t>(packet.size())};
    if (function != nullptr) function(context, frame);
  }
  // The replies of a name, in order.
  std::vector<::Tools::CutToolPacket::Reply> Named(const std::string& name) {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<::Tools::CutToolPacket::Reply> out;
    for (const auto& r : replies)
      if (r.name == name) out.push_back(r);
    return out;
  }

  ToolReceiveFunction function = nullptr;
  void* context = nullptr;
  std::mutex lock;
  std::vector<::Tools::CutToolPacket::Reply> replies;
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator::ToolTest
