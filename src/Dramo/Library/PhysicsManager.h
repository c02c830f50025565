#pragma once

#include <cstdint>

#include "src/Dramo/Library/PhysicsLibrarySeam.h"
#include "src/Fw/Base/PhysicsConnection.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Dramo::Library {

// Where the physics library sends its messages.
using IPhysicsMessageHandler = ::YORB::Ulka::Engine::Dramo::Base::Misc::IMessageHandler;
using IDebugRenderable = ::YORB::Ulka::Engine::Dramo::Base::Misc::IDebugRenderable;

// The physics library's global state, as far as the engine touches it. It is
// the framework's physics connector: each connection is a PhysicsManager over
// the library.
class IPhysicsLibrary : public Fw::Framework::Physics::IPhysicsConnector {
 public:
  ~IPhysicsLibrary() override = default;
  // A new PhysicsManager over this library.
  Fw::Framework::Physics::IPhysicsConnection* Connect() override;
  // Reference counted: only the first reference stores the options.
  virtual void AddGlobalReference(std::int32_t option0, std::int32_t option1, std::int32_t flag) = 0;
  virtual void ReleaseGlobalReference() = 0;
  virtual void SetMessageHandler(IPhysicsMessageHandler* handler) = 0;
  // Null removes the debug renderer.
  virtual void SetDebugRenderer(IDebugRenderable* renderer) = 0;
};

// Sends every message of the physics library to the debugger output, whatever its kind.
class PhysicsMessageFilter : public IPhysicsMessageHandler {
 public:
  void OnMessage(const char* text, std::int32_t kind) override;
  // The process-wide filter, made on first use.
  static PhysicsMessageFilter& Instance();
};

// Draws the physics library's debug view with the render interface's debug
// shapes, in the current colour (white at first) and with the lit switch
// (on at first) passed to every 3D shape, triangle meshes included: on, the
// shapes are solid and lit; off, outlines. Allocated through the physics
// library's allocator, as the library's own objects are. It is also the
// framework's debug drawing for the scene objects' physics shapes.
class PhysicsRenderer : public IDebugRenderable,
                        public Fw::Framework::Physics::IPhysicsDebugDraw,
                        public ::YORB::Ulka::Engine::Dramo::Base::Memory::Allocatable {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Phy";
  static constexpr float kPlaneExtent = 10000.0f;
  static constexpr float kPlaneThickness = 10.0f;
  static constexpr float kTextSize = 10.0f;

  PhysicsRenderer() = default;
  ~PhysicsRenderer() override = default;

  void SetColour(float r, float g, float b, float a) override;
  // Each byte / 255, through SetColour (both faces ask for it).
  void SetColourBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) override {
    IDebugRenderable::SetColourBytes(r, g, b, a);
  }
  // On: depth test with less-equal comparison; off: every pixel passes.
  void SetDepthTest(bool on) override;
  void SetLit(bool lit) override { lit_ = lit; }
  void DrawOrientedBox(const Math::Matrix& transform, const Math::Vector& halfExtents) override;
  // A slab under the plane at the height, turned from the y axis onto the normal.
  void DrawPlane(const Math::Vector& normal, float height) override;
  void DrawLine(const Math::Matrix& matrix, const Math::Vector& a, const Math::Vector& b) override;
  // A line between two world-space points (the IK debug view's bone lines).
  void DrawLineWorld(const Math::Vector& from, const Math::Vector& to) override;
  void DrawSphere(const Math::Matrix& transform, float radius) override;
  void DrawCapsule(const Math::Vector& a, const Math::Vector& b, float radius) override;
  void DrawCapsule(const Math::Matrix& matrix, float radius, float height) override;
  void DrawCylinder(const Math::Matrix& matrix, float radius, float height) override;
  // Boxes come with half extents, as the library's box shapes keep them:
  // the same box as DrawOrientedBox.
  void DrawBox(const Math::Matrix& transform, const Math::Vector& halfExtents) override;
  void DrawTriangleMesh(const Math::Matrix& transform, const Math::Vector* vertices,
                        std::uint32_t vertexCount, const std::uint32_t* indices,
                        std::uint32_t indexCount) override;
  void DrawArrow(const Math::Vector& from, const Math::Vector& to) override;
  void DrawText(const Math::Vector& position, const char* text) override;
  // Screen positions in viewport pixels. The render interface has no screen
  // text, so the text is accepted and not drawn.
  void DrawText(float x, float y, const char* text) override;
  void DrawScreenLine(float x0, float y0, float x1, float y1) override;
  void DrawScreenRectangle(float x0, float y0, float x1, float y1, bool filled) override;

  const float* GetColour() const { return colour_; }
  bool IsLit() const { return lit_; }

 private:
  // The lit switch as the shapes' last argument.
  std::uint8_t LitArgument() const { return lit_ ? 1 : 0; }

  float colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  bool lit_ = true;
};

// Connects the physics library to the engine while the framework exists: a
// reference on the library's global state, its messages to the debugger
// output and its debug view to the render interface. The framework holds it
// as its physics connection.
class PhysicsManager : public ::YORB::Ulka::Engine::Memory::Object,
                       public Fw::Framework::Physics::IPhysicsConnection {
 public:
  // Counted with the framework's managers, beside which it lives.
  static constexpr const char* kCategory = "Ulka.Engine.Fw.Framework";
  static constexpr std::int32_t kGlobalOption0 = 0;
  static constexpr std::int32_t kGlobalOption1 = 0;
  static constexpr std::int32_t kGlobalFlag = 1;

  // Without a library the manager only keeps its renderer.
  explicit PhysicsManager(IPhysicsLibrary* library);
  ~PhysicsManager() override;
  PhysicsManager(const PhysicsManager&) = delete;
  PhysicsManager& operator=(const PhysicsManager&) = delete;

  PhysicsRenderer* GetRenderer() const { return renderer_; }

 private:
  IPhysicsLibrary* library_;
  PhysicsRenderer* renderer_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dramo::Library
