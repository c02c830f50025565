#pragma once

// What the window actors of one world share: the services they draw
// through (batcher, textures, fonts, clocks, the characters they anchor to),
// the four drawing stacks, and the desktop state that the first window
// actor creates and owns. The world's actor factory makes window actors
// (kind 24) through the creator that RegisterWindowActorCreator installs.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/TalmereActorFactory.h"
#include "Application/Scene/Actor/Window/Renderer/RenderBase.h"
#include "Application/Scene/Command/Window/WindowDrawTarget.h"
#include "Application/Scene/Command/Window/WindowFont.h"
#include "Application/Scene/Command/Window/WindowStacks.h"
#include "Application/Scene/Command/Window/WindowTextures.h"

namespace Application::Scene::Actor::Window {

class WindowActor;
class WindowContext;
class WindowDesktop;

// A 16-byte joint name and its cached index (-2: not resolved yet).
struct JointName {
  char name[16] = {};
  std::int32_t index = -2;
};

// The characters that windows anchor to.
class WindowCharacters {
 public:
  virtual ~WindowCharacters() = default;
  virtual bool IsCharacter(std::uint32_t actorId) = 0;
  // The joint's position in the scene (w = 1); false when unknown.
  virtual bool GetJointPosition(std::uint32_t actorId, JointName& joint, float out[4]) = 0;
};

struct WindowServices {
  // Null: the process-wide 2D batcher.
  Command::Window::WindowDrawTarget* target = nullptr;
  // Null: the world's texture manager (none without one).
  Command::Window::WindowTextures* textures = nullptr;
  // Null: no fonts (text records draw nothing).
  Command::Window::WindowFontSource* fonts = nullptr;
  // Null: the characters the world's actor factory made, at their position.
  WindowCharacters* characters = nullptr;
  // The draw time (ms of the performance counter).
  Renderer::MillisecondClock clock = &Renderer::SteadyMilliseconds;
  Renderer::MillisecondClock sparkleClock = &Renderer::SteadyMilliseconds;
  Renderer::SkinToolkit* skins = nullptr;
  Renderer::SparkleFileCache* sparkleFiles = nullptr;
  // The view matrix of the current view (billboard scaling); unset: identity.
  std::function<Command::Window::Matrix4()> viewMatrix;
  // Depth test less-or-equal, depth writes off, for billboards; unset: none.
  std::function<void()> billboardDepthStates;
};

class WindowSystem {
 public:
  explicit WindowSystem(const WindowServices& services);
  ~WindowSystem();
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;

  const WindowServices& GetServices() const { return services_; }
  Command::Window::WindowDrawTarget& GetTarget() { return *target_; }
  Command::Window::WindowStacks& GetStacks() { return stacks_; }
  WindowCharacters* GetCharacters() const { return services_.characters; }

  // The desktop state, or null while there is no desktop actor.
  WindowDesktop* GetDesktop() const { return desktop_.get(); }
  // Called by a window actor's constructor: the first one becomes the
  // desktop actor (true).
  bool ClaimDesktop(WindowActor& actor);
  // Called by the desktop actor's destructor.
  void ReleaseDesktop(WindowActor& actor);
  // Live window actors, so that a destroyed context is dropped by every
  // actor that addresses it.
  void AddActor(WindowActor& actor);
  void RemoveActor(WindowActor& actor);
  void ForgetContext(const WindowContext* context);

  // For the characters' name plates: while set, no anchored window is drawn.
  void Set2DSuppress(bool suppress);
  bool Is2DSuppressed() const;
  // Pushes a copy of the window transform's top multiplied by the matrix,
  // and pops it again.
  void Push2DTransform(const Command::Window::Matrix4& matrix);
  void Pop2DTransform();

 private:
  WindowServices services_;
  std::unique_ptr<Command::Window::BatcherDrawTarget> ownTarget_;
  Command::Window::WindowDrawTarget* target_;
  Command::Window::WindowStacks stacks_;
  std::unique_ptr<WindowDesktop> desktop_;
  std::vector<WindowActor*> actors_;
};

// Registers the window actor's creator (kind 24) with the factory. The
// system must outlive every window actor it makes.
bool RegisterWindowActorCreator(TalmereActorFactory& factory, WindowSystem& system);
// The creator shares the system: it lives as long as the factory (whose
// container deletes its actors first).
bool RegisterWindowActorCreator(TalmereActorFactory& factory, std::shared_ptr<WindowSystem> system);

}  // namespace Application::Scene::Actor::Window
