#pragma once

// The program's benchmark path as far as the shell has it: the main module
// owns the benchmark element and serves as its element container (scene
// packets out, main packets in), and the scene thread runs a BenchmarkWorld
// with the benchmark actor. What later modules provide is stood in for: the
// character element makes its actor (kind 17), sends it the appearance and
// state commands and counts it ready when the actor reports its stance
// change (event 61); there is no screen fade, and without a cut
// scheduler no cut scene starts (the actor ends the run after its limit on
// refused requests).

#include <cstdint>
#include <memory>
#include <string_view>

#include "Application/Main/BenchmarkElementHost.h"
#include "Application/Main/BenchmarkManagerElement.h"
#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/BenchmarkWorld.h"
#include "Application/Scene/Resource/UlkaActorSetResourceWithExcelEvent.h"

namespace Application::Misc {
class SystemConfig;
}
namespace Application::Scene {
class SceneModule;
}

namespace Application::Main {

class MainModule;

class BenchmarkPath : public BenchmarkElementHost, public Scene::Actor::ActorEventSink {
 public:
  // The map layout actor's fixed id (pool 0, beside the cut manager's).
  static constexpr std::uint32_t kMapLayoutId = 0xC0000013;

  BenchmarkPath(MainModule& module, Scene::SceneModule* scene, Misc::SystemConfig& config);
  ~BenchmarkPath() override;
  BenchmarkPath(const BenchmarkPath&) = delete;
  BenchmarkPath& operator=(const BenchmarkPath&) = delete;

  // Before the scene thread starts: its world becomes a BenchmarkWorld.
  void InstallWorld();
  // After the scene thread started: the element (and through it the actor).
  void Start();
  void Stop();
  // A main packet for the element; false when it is not the element's.
  bool Deliver(std::uint32_t type, std::uint32_t id, const void* payload, std::uint32_t size);
  void Update();
  void ForwardInput();
  bool RequestEnd();
  BenchmarkManagerElement* GetElement() const { return element_.get(); }

  // Element host.
  bool CreateActor(std::uint32_t id, std::uint32_t kind) override;
  // The name of the benchmark character's scene actor: the cuts' main actor
  // number, the name their character proxy binds by.
  static constexpr std::string_view kCharacterActorName = "10000";
  bool SendEvent(std::uint32_t id, std::int32_t code, const void* payload, std::uint32_t size) override;
  void FadeScreen(float, float, float, float, std::int32_t) override {}
  BenchmarkCharacter* CreateCharacterElement(std::uint32_t kind, std::uint32_t id) override;
  void SetActiveCharacter(std::uint32_t id) override { activeCharacter_ = id; }
  // The music plays in the scene world's sound module: the benchmark actor
  // starts the result music and fades it as it reports them here.
  void PlayMusic(std::uint32_t, float, std::int32_t) override {}
  void StopMusic(std::int32_t) override {}
  void RequestExit() override;
  std::int32_t GetCharacterTextureResolution() override;

  // Actor events, pushed from the scene thread as main packets.
  bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                      std::uint32_t size) override;

 private:
  // The character element as far as the benchmark uses it: the appearance
  // words go to the actor as command 8 when it is activated, the state value
  // as command 50, and the actor's event 61 is its ready flag.
  class StandInCharacter : public BenchmarkCharacter {
   public:
    static constexpr int kWordCount = 29;
    static constexpr std::int32_t kAppearanceCommand = 8;
    static constexpr std::int32_t kStateCommand = 50;
    static constexpr std::int32_t kReadyEvent = 61;

    explicit StandInCharacter(BenchmarkElementHost& host) : host_(host) {}
    // `paired`: the actor was asked for; without one nothing is waited for.
    void Bind(std::uint32_t id, bool paired) {
      id_ = id;
      paired_ = paired;
      ready_ = !paired;
    }
    std::uint32_t GetId() const { return id_; }
    std::uint32_t GetAppearanceWord(int index) const override;
    void SetAppearanceWord(int index, std::uint32_t value) override;
    void SetStateValue(std::int32_t value) override;
    void SendCharacterEvent(std::int32_t code, const void* payload, std::uint32_t size) override;
    void Activate() override;
    bool IsReady() const override { return ready_; }
    void ClearReady() override { ready_ = !paired_; }
    // An event of the paired actor.
    void OnActorEvent(std::int32_t code);

   private:
    BenchmarkElementHost& host_;
    std::uint32_t words_[kWordCount] = {};
    std::uint32_t id_ = 0;
    bool paired_ = false;
    bool ready_ = true;
  };

  // A scene actor of the kind, made under the id with the name (cut to the
  // create packet's name size).
  bool CreateNamedActor(std::uint32_t id, std::uint32_t kind, std::string_view name);

  MainModule& module_;
  Scene::SceneModule* scene_;
  Misc::SystemConfig& config_;
  Scene::Actor::BenchmarkWorldSettings world_;
  // The scene thread's own data sheets as the world's sheet source.
  // Shared with the world, which may outlive this path.
  std::shared_ptr<Scene::Actor::ExcelModuleSheetSource> sheets_;
  std::unique_ptr<BenchmarkManagerElement> element_;
  StandInCharacter character_{*this};
  bool characterMade_ = false;
  std::uint32_t activeCharacter_ = 0;
};

}  // namespace Application::Main
