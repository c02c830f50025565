#pragma once

#include "Application/Scene/ScenePacket.h"
#include "yorb/Misc/NonCopyable.h"

namespace Yorb::Thread {
class ThreadManager;
}
namespace Application::Main {
class MainModule;
}

namespace Application::Scene {

// The main thread's handle of the scene thread.
class SceneModuleInterface : public Yorb::Misc::NonCopyable {
 public:
  virtual ~SceneModuleInterface() = default;
  // Starts the scene thread through the manager; true.
  virtual bool Start(Yorb::Thread::ThreadManager& threads) = 0;
  // Stops the scene thread and waits for it.
  virtual void Stop(Yorb::Thread::ThreadManager& threads) = 0;
  // Queues the packet for the scene thread, waiting while the queue is full;
  // a payload block moves into the queue. True.
  virtual bool Send(ScenePacket& packet) = 0;
  // The scene's data sheets are loaded and the thread is created or running.
  virtual bool IsReady() = 0;
  virtual void SetMainModule(Main::MainModule* mainModule) = 0;
};

}  // namespace Application::Scene
