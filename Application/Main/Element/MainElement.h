#pragma once

// The phase machine: the one element (kind 6, id 0xC0000009) that runs the
// program's top-level flow as a sequence of phases. At most one phase is
// current; a switch is requested and happens behind a fade-out and a
// fade-in (phase flags 3), or at once without a fade-out (flag bit 1
// clear). A phase may also be prepared ahead of time, updated alongside the
// current one, and started later. Phases that stop being current are
// deleted one tick later.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "Application/Main/Element/TalmereElement.h"

namespace Application::Main::Element {

enum class PhaseId : std::int32_t {
  kNone = 0,
  kEsrb = 1,
  kLogo = 2,
  kBootup = 3,
  kBootupSecond = 4,
  kPatchManager = 5,
  kInstall = 6,
  kDemo = 7,
  kBenchmark = 8,
  kOptimizeTest = 9,
  kGame = 10,
  kDemoSecond = 11,
  kExit = 12,
};

class MainElement : public TalmereElement {
 public:
  static constexpr std::int32_t kFirstPhase = 1;
  static constexpr std::int32_t kLastPhase = 12;
  // Flag bits of a phase.
  static constexpr int kFadeInAfterCreate = 1;
  static constexpr int kFadeOutBeforeLeave = 2;
  // Start modes of a prepared phase.
  static constexpr int kStartAfterFadeIn = 0;
  static constexpr int kStartThenResetFade = 1;

  class PhaseManager {
   public:
    explicit PhaseManager(TalmereElementContainer& container) : container_(container) {}
    virtual ~PhaseManager() = default;
    PhaseManager(const PhaseManager&) = delete;
    PhaseManager& operator=(const PhaseManager&) = delete;

    virtual int GetFlags() const { return kFadeInAfterCreate | kFadeOutBeforeLeave; }
    virtual void Update() {}
    virtual void OnCommand(const void* /*args*/) {}
    virtual void Start(bool /*begin*/) {}
    virtual void End() {}

    TalmereElementContainer& GetContainer() const { return container_; }

   private:
    TalmereElementContainer& container_;
  };

  MainElement(std::uint32_t id, Scene::SceneModuleInterface* sender, TalmereElementContainer* container,
              ScriptClient* scripts);
  ~MainElement() override;

  // Makes the phase of an id in place of the built-in table (the menus'
  // own phases plug in here); a null answer falls back to the table.
  using PhaseCreator = std::function<std::unique_ptr<PhaseManager>(TalmereElementContainer&, PhaseId)>;
  void SetPhaseCreator(PhaseCreator creator) { creator_ = std::move(creator); }

  // The phase of an id 1-12; null for other ids.
  std::unique_ptr<PhaseManager> CreatePhase(PhaseId id);
  void RequestPhase(PhaseId id);
  void SwitchPhase();
  // False (nothing prepared) for an id outside 1-12.
  bool PreparePhase(PhaseId id, int startMode);
  void StartPreparedPhase();
  void Update() override;
  // A toolkit command that reached this element: the current phase first.
  void OnCommand(const void* args);

  PhaseManager* GetCurrentPhase() const { return current_.get(); }
  PhaseId GetCurrentPhaseId() const { return currentId_; }
  PhaseId GetPendingPhase() const { return pending_; }
  std::size_t GetPreparedCount() const { return prepared_.size(); }
  std::size_t GetRetiredCount() const { return retired_.size(); }
  bool IsStartPrepared() const { return startPrepared_; }

 private:
  struct Prepared {
    std::unique_ptr<PhaseManager> phase;
    PhaseId id;
    int mode;
    // Set once the phase was made current while its start waits for a fade
    // that its predecessor's end began (the entry no longer owns it).
    PhaseManager* current = nullptr;
  };

  bool IsGameBlockedByDomain() const;
  void Retire();

  PhaseCreator creator_;
  PhaseId pending_ = PhaseId::kNone;
  bool startPrepared_ = false;
  std::unique_ptr<PhaseManager> current_;
  PhaseId currentId_ = PhaseId::kNone;
  std::deque<Prepared> prepared_;
  std::deque<std::unique_ptr<PhaseManager>> retired_;
};

}  // namespace Application::Main::Element
