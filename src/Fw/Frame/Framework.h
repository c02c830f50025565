#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/TaskManager.h"
#include "src/Common/TaskProfiler.h"
#include "src/Fw/Base/FrameworkModules.h"
#include "src/Fw/Base/IFrame.h"
#include "src/Fw/Frame/ApplicationConfiguration.h"
#include "src/Fw/Frame/FrameClock.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework {

namespace Memory {
class CompactionManager;
}
namespace Sound {
class SoundManager;
}
namespace Physics {
class IPhysicsConnection;
}
namespace Vek {
class VekManager;
}
namespace Graphics {
class SwapManager;
}

// The engine's frame driver and the owner of its managers. The application
// derives its scene-thread object from it; the scene thread calls Start once,
// Idle once per step and Stop at the end. One frame is one Idle: the draw
// phases (not on the first frame after Start), the update and interval phases
// with the frame's elapsed ticks, then the swap. There is one framework per
// process, reachable through Instance() while it exists (and, as the running
// IFrame, to the managers below it); scene thread only.
class Framework : public ::YORB::Ulka::Engine::Memory::Object, public IFrame {
 public:
  static constexpr const char* kName = "Ulka-FrameWork";
  static constexpr const char* kCategory = "Ulka.Engine.Fw.Framework";
  static constexpr int kTaskCount = 15;
  // One physics step per swap period of 59.94 Hz.
  static constexpr float kPhysicsTimeStep = 0.016683333f;
  // Bit of the effects engine's state word while the framework draws.
  static constexpr std::uint32_t kEffectsDrawingBit = 0x10;
  // Bit of the effects engine's debug state flags set after the world exists.
  static constexpr std::uint32_t kEffectsReadyBit = 2;
  static constexpr const char* kEffectsProcessingMode = "off";
  static constexpr std::uint32_t kPerfEventColour = 0xFFFF0000;  // red

  // Window messages the framework answers.
  static constexpr std::uint32_t kMessageClose = 16;
  static constexpr std::uint32_t kMessageEnterMenuLoop = 529;
  static constexpr std::uint32_t kMessageExitMenuLoop = 530;

  struct WindowMessage {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    bool handled = false;
    std::intptr_t result = 0;
  };

  Framework();
  ~Framework() override;
  Framework(const Framework&) = delete;
  Framework& operator=(const Framework&) = delete;

  static Framework* Instance();

  // The modules of other areas the framework drives; set before Start.
  void SetModules(const FrameworkModules& modules);
  const FrameworkModules& GetModules() const { return modules_; }

  // Initialize, then links the framework's tasks.
  virtual void Start();
  // Unlinks the tasks, closes the frame clock, Finalize.
  virtual void Stop();
  virtual void Terminate();
  virtual void OnWindowMessage(WindowMessage& message);
  virtual ApplicationConfiguration& GetConfiguration() { return configuration_; }
  // The world is the application's.
  SceneObject::IWorld* GetWorld() override = 0;
  virtual void Initialize();
  virtual void Finalize();
  virtual void TerminateSystems();
  virtual void CreateWorld() = 0;
  virtual void DestroyWorld() = 0;
  virtual void InitializeGraphics();
  virtual void InitializeSound();
  virtual void InitializePhysics();
  virtual void InitializeDraw();
  virtual void InitializeAfterWorld();
  virtual void InitializeLayout(std::intptr_t worldParameter);
  virtual void InitializeCutScene(std::intptr_t worldParameter);
  // The frame hooks. Every default is defined in the library, none inline:
  // the framework leaves out a task whose hook is still its own default,
  // telling it by the address in the virtual table, and an inline
  // function's address can differ between shared libraries.
  virtual void OnDraw();
  virtual void OnDraw3D();
  virtual void OnDraw2D();
  virtual void OnDrawEnd();
  virtual void OnUpdateBegin(Common::FrameTicks elapsedTicks);
  virtual void OnUpdateCutScene(Common::FrameTicks elapsedTicks);
  virtual void OnUpdate(Common::FrameTicks elapsedTicks);
  virtual void OnUpdateLayout(Common::FrameTicks elapsedTicks);
  virtual void OnUpdateSound(Common::FrameTicks elapsedTicks);
  virtual void OnUpdateEnd(Common::FrameTicks elapsedTicks);
  virtual void OnIntervalBegin(Common::FrameTicks elapsedTicks);
  virtual void OnInterval(Common::FrameTicks elapsedTicks);
  virtual void OnIntervalEnd(Common::FrameTicks elapsedTicks);
  virtual void OnSwap();
  virtual bool IsWorldQueryEnabled() { return false; }
  virtual void OnDrawLayoutDebug();
  virtual void RequestClose();
  virtual void OnEnterMenuLoop() { configuration_.SetPaused(true); }
  virtual void OnExitMenuLoop() { configuration_.SetPaused(false); }
  void OnDraw3DAlternate() override {}

  // One frame.
  void Idle();

  void SetProfilerEnabled(bool on) { profilerEnabled_ = on; }
  bool GetProfilerEnabled() const { return profilerEnabled_; }
  void SetProfilerFlag(bool on) { profilerFlag_ = on; }
  bool GetProfilerFlag() const { return profilerFlag_; }
  void SetProfilerPhaseMode(bool on) { profilerPhaseMode_ = on; }
  bool GetProfilerPhaseMode() const { return profilerPhaseMode_; }

  // Assertion reports: the output switch silences the engine's print
  // channels whatever its value; the fatal switch picks the report handler.
  void SetAssertOutput(bool on) { assertOutput_ = on; }
  void SetAssertFatal(bool on) { assertFatal_ = on; }
  bool IsAssertOutput() const { return assertOutput_; }
  bool IsAssertFatal() const { return assertFatal_; }
  // The report line of a failed assertion (without context: file(line): ...).
  static std::string FormatAssertReport(const char* expression, const char* message, const char* file,
                                        std::int32_t line, const char* context);

  const std::vector<std::string>& GetVersionList() const { return versions_; }
  void AddVersion(const char* text);

  const char* GetName() const { return name_; }
  bool IsCloseRequested() const { return closeRequested_; }
  bool IsSkipDraw() const { return skipDraw_; }
  // Holds the picture last presented: while held, a frame runs its update and
  // interval phases only, with no draw phase and no present (for a screen on
  // which nothing changes).
  // A held picture also holds the swap pacing (nothing is presented).
  void SetPictureHeld(bool held);
  bool IsPictureHeld() const { return pictureHeld_; }
  std::intptr_t GetWorldParameter() const { return worldParameter_; }
  void SetWorldParameter(std::intptr_t value) { worldParameter_ = value; }

  Common::TaskManager& GetTaskManager() { return taskManager_; }
  Common::TaskProfiler& GetTaskProfiler() { return taskProfiler_; }
  const Common::FrameTask& Task(int index) const { return tasks_[index]; }

  Graphics::IGraphicsManager* GetGraphicsManager() const { return graphics_; }
  Draw::IFrameworkDrawManager* GetDrawManager() const { return draw_; }
  Sound::SoundManager* GetSoundManager() const { return sound_; }
  // The physics library's tie while the managers exist; null without a physics module.
  Physics::IPhysicsConnection* GetPhysicsConnection() const { return physics_; }
  Vek::VekManager* GetEffectsManager() const { return effects_; }
  Memory::CompactionManager* GetCompactionManager() const { return compaction_; }

 protected:
  // Deletes the managers the factory made (none left after Finalize). A
  // frame whose managers reach into parts of a derived frame calls it from
  // its own destructor, while those parts still exist.
  void DeleteManagers();

 private:
  // Notices, one each, of a module the framework could not drive.
  enum Missing : std::uint32_t {
    kMissingManagers = 1u << 0,
    kMissingWorldServices = 1u << 1,
    kMissingCutScene = 1u << 2,
    kMissingLayout = 1u << 3,
    kMissingSwapManager = 1u << 4,
    kMissingPhysics = 1u << 5,
  };

  void RunPhase(std::int32_t first, std::int32_t last);
  // The frame's ranges as one sequence of the task manager's, which learns
  // it: made again when the screen count or the swap manager's presence
  // changes.
  void PrepareFrameSteps(Graphics::SwapManager* swap);
  void BuildFrameSteps(std::int32_t screens, bool swap);
  // The sequence range by range, with phase samples around its groups and
  // the swap manager's steps between them.
  void RunFramePhases(Graphics::SwapManager* swap);
  // The frame's own steps between its ranges.
  static void BeginDrawStep(void* self);
  static void ElapsedStep(void* self);
  static void ResetDeviceStep(void* self);
  void ClosingSwapStep();
  void SayMissingOnce(Missing what, const char* text);
  static bool AnswerWorldQuery();
  // The function hook `index` (a task's) resolves to for this object's
  // dynamic type; null where it cannot be told.
  using AnyFunction = void (*)();
  AnyFunction ResolvedHook(int index);
  // Marks quiet the linked tasks whose hook is the framework's own default
  // and has nothing to do with the modules and managers there are now, and
  // wakes the others.
  void UpdateQuietTasks();

  // The fifteen tasks' entry points (virtual dispatch happens inside).
  void TaskDraw() { OnDraw(); }
  void TaskDrawLayoutDebug() { OnDrawLayoutDebug(); }
  void TaskDraw3D() { OnDraw3D(); }
  void TaskDraw2D() { OnDraw2D(); }
  void TaskDrawEnd() { OnDrawEnd(); }
  void TaskUpdateBegin(Common::FrameTicks elapsed) { OnUpdateBegin(elapsed); }
  void TaskUpdate(Common::FrameTicks elapsed) { OnUpdate(elapsed); }
  void TaskUpdateCutScene(Common::FrameTicks elapsed) { OnUpdateCutScene(elapsed); }
  void TaskUpdateLayout(Common::FrameTicks elapsed) { OnUpdateLayout(elapsed); }
  void TaskUpdateSound(Common::FrameTicks elapsed) { OnUpdateSound(elapsed); }
  void TaskUpdateEnd(Common::FrameTicks elapsed) { OnUpdateEnd(elapsed); }
  void TaskIntervalBegin(Common::FrameTicks elapsed) { OnIntervalBegin(elapsed); }
  void TaskInterval(Common::FrameTicks elapsed) { OnInterval(elapsed); }
  void TaskIntervalEnd(Common::FrameTicks elapsed) { OnIntervalEnd(elapsed); }
  void TaskSwap() { OnSwap(); }

  const char* name_ = kName;
  std::vector<std::string> versions_;
  ApplicationConfiguration configuration_;
  bool assertOutput_ = true;
  bool assertFatal_ = true;
  bool closeRequested_ = false;
  bool closeFlag2_ = false;
  bool skipDraw_ = true;
  bool pictureHeld_ = false;
  // Set up by Initialize for the application and the managers; unused here.
  std::int32_t setupValues_[2] = {};
  std::uint8_t setupBytes_[4] = {};
  bool profilerEnabled_ = false;
  bool profilerFlag_ = false;
  bool profilerPhaseMode_ = false;
  Graphics::IGraphicsManager* graphics_ = nullptr;
  Physics::IPhysicsConnection* physics_ = nullptr;
  Sound::SoundManager* sound_ = nullptr;
  Vek::VekManager* effects_ = nullptr;
  Draw::IFrameworkDrawManager* draw_ = nullptr;
  Memory::CompactionManager* compaction_ = nullptr;
  std::intptr_t worldParameter_ = 0;
  FrameworkModules modules_;
  std::uint32_t saidMissing_ = 0;
  Common::TaskManager taskManager_;
  Common::TaskProfiler taskProfiler_;
  Common::FrameTask tasks_[kTaskCount];
  // The framework's own hooks, resolved while it was being constructed.
  AnyFunction defaultHooks_[kTaskCount] = {};
  // The frame's sequence of ranges, as made for the screen count and the
  // swap manager's presence it was made for (no screens made yet: -1).
  std::vector<Common::TaskManager::RangeStep> frameSteps_;
  std::int32_t frameStepScreens_ = -1;
  bool frameStepSwap_ = false;
  Graphics::SwapManager* frameSwap_ = nullptr;
  // The elapsed ticks the update and interval ranges share, and the clock
  // they are measured on while a swap manager times the frames.
  Common::FrameTicks frameElapsed_;
  ::YORB::Ulka::Engine::Fw::Frame::FrameClock frameClock_;
  // The memory start-ups and teardowns UpdateQuietTasks last saw.
  std::uint32_t memoryStartUps_ = 0;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework
