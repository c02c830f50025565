#pragma once

// The main thread's counterpart of the scene thread: it owns the
// scene-to-main packet queue and, once per tick, hands what the scene sent to
// the pad device (vibration) and to the element container (element events),
// then runs the elements. The element container, the toolkit adapters and the
// benchmark element come with later modules; until then packets for them
// reach an optional receiver and the benchmark counts as finished, unless the
// benchmark path is switched on (BenchmarkPath).

#include <cstdint>
#include <memory>

#include "Application/Main/MainPacket.h"
#include "Application/Misc/WindowRecord.h"
#include "yorb/Thread/Queue.h"

namespace Component::Resource {
class ResourceModule;
}
namespace Component::Excel {
class ExcelModule;
}
namespace Application::Misc {
class SystemConfig;
}
namespace Application::Scene {
class SceneModule;
}

namespace Application::Main {

class BenchmarkPath;

// Where vibration requests go (the pad device).
class IPadVibration {
 public:
  virtual ~IPadVibration() = default;
  virtual void Vibrate(std::int8_t pad, std::uint8_t first, std::uint8_t second) = 0;
};

// Where element events go (the element container): `type` is the packet type.
class IMainPacketReceiver {
 public:
  virtual ~IMainPacketReceiver() = default;
  virtual void OnMainPacket(std::uint32_t type, std::uint32_t id, const void* payload,
                            std::uint32_t size) = 0;
};

class MainModule {
 public:
  using Queue = Yorb::Thread::Queue<MainPacket>;
  static constexpr std::int32_t kQueueCapacity = 3000;
  static constexpr std::uint32_t kBenchmarkElementId = 0xC000000A;
  // Strengths above this drive the first motor at full and the second by
  // (strength - 4) * 10 / 6.
  static constexpr std::uint8_t kFirstMotorLimit = 4;
  static constexpr std::uint8_t kFirstMotorFull = 5;

  MainModule(Misc::SystemConfig& config, Component::Resource::ResourceModule* resources,
             Component::Excel::ExcelModule* sheets, Scene::SceneModule* scene, IPadVibration* pad,
             const Misc::WindowRecord& window);
  virtual ~MainModule();
  MainModule(const MainModule&) = delete;
  MainModule& operator=(const MainModule&) = delete;

  // The benchmark path: the benchmark element here and its actor in a
  // scene world of its own. Called before the scene thread starts.
  void EnableBenchmarkPath();
  BenchmarkPath* GetBenchmarkPath() const { return benchmark_.get(); }

  bool Start();
  void Finalize();
  void SetInput();
  // Delivers the scene's packets and runs the elements; false once an exit
  // was asked for.
  bool Update();
  bool IsFinished();
  bool RequestEnd();
  bool IsTextInputActive() const { return false; }

  // The two motor values of a vibration strength. Values past the 8-bit
  // range are held at 255 rather than wrapped to a weak one.
  static void VibrationMotors(std::uint8_t strength, std::uint8_t* first, std::uint8_t* second);

  Queue& GetQueue() { return queue_; }
  void SetPacketReceiver(IMainPacketReceiver* receiver) { receiver_ = receiver; }
  void RequestExit() { exitRequested_ = true; }
  std::uint64_t GetDeliveredCount() const { return delivered_; }

 private:
  Misc::SystemConfig& config_;
  Component::Resource::ResourceModule* resources_;
  Component::Excel::ExcelModule* sheets_;
  Scene::SceneModule* scene_;
  IPadVibration* pad_;
  Misc::WindowRecord window_;
  Queue queue_;
  IMainPacketReceiver* receiver_ = nullptr;
  bool exitRequested_ = false;
  bool started_ = false;
  std::uint64_t delivered_ = 0;
  std::unique_ptr<BenchmarkPath> benchmark_;
};

}  // namespace Application::Main
