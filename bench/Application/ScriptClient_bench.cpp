// The script client's per-frame update against the engine's update alone,
// with 500 idle controls: what the client adds to a frame (the
// initialisation queue, the two queues, the pending removals) when nothing
// is waiting. The client is started over a temporary data root that holds
// its module files, as the program's data directory would.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application/Lua/Script/Client/ClientScripts.h"
#include "Application/Lua/Script/Client/ScriptClient.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/ScenePacket.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "Component/source/Resource/FileThread.h"
#include "Component/source/Resource/ResourceModule.h"
#include "bench/Misc/RatioSummary.h"
#include "tools/ScriptPack/ScriptPackWriter.h"
#include "yorb/File/DataPath.h"

namespace {

namespace C = Application::Lua::Script::Client;
namespace GE = Component::Lua::GameEngine;
using Yorb::Misc::Utf8String;

constexpr int kIdleControls = 500;
constexpr int kLoadUpdates = 200;

class QuietSender : public Application::Scene::SceneModuleInterface {
 public:
  bool Start(Yorb::Thread::ThreadManager&) override { return true; }
  void Stop(Yorb::Thread::ThreadManager&) override {}
  bool Send(Application::Scene::ScenePacket&) override { return true; }
  bool IsReady() override { return true; }
  void SetMainModule(Application::Main::MainModule*) override {}
};

// A data root in a temporary folder with every client module, while it lives.
class ClientFiles {
 public:
  ClientFiles() {
    char pattern[] = "/tmp/corvane_clientbench_XXXXXX";
    const char* made = mkdtemp(pattern);
    root_ = made != nullptr ? made : "/tmp";
    previous_ = Yorb::File::GetDataRoot();
    Yorb::File::SetDataRoot(Utf8String(root_.c_str()));
    for (const char* name : C::ClientModuleList()) Write(name);
    for (const char* name : C::FinalModuleList()) Write(name);
  }
  ~ClientFiles() {
    Yorb::File::SetDataRoot(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

 private:
  void Write(const char* name) {
    const Utf8String stored = GE::LuaGameEngine::ProgramNameFromPath(Utf8String(name));
    const std::filesystem::path path =
        root_ + "/client/script" + std::string(stored.GetBuffer(), stored.GetByteLength()) + ".le.lpb";
    std::filesystem::create_directories(path.parent_path());
    const std::vector<std::uint8_t> bytes =
        Tools::ScriptPack::WriteScrambled(std::string("-- ") + name + "\n", 0);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  std::string root_;
  Utf8String previous_;
};

// A started client with its modules run and 500 active controls that do
// nothing.
class IdleClient {
 public:
  IdleClient() : container_(&sender_, config_, nullptr), module_(&thread_, 1000) {
    C::ScriptClient::Settings settings;
    settings.resources = &module_;
    settings.links = &container_;
    client_ = std::make_unique<C::ScriptClient>(container_, settings);
    client_->Start();
    for (int i = 0; i < kLoadUpdates; ++i) {
      Pump();
      client_->Update();
    }
    GE::LuaGameEngine engine = client_->GetEngine();
    engine.DefineScriptClass(Utf8String("Idle"), Utf8String("ActorBaseClass"));
    for (int i = 0; i < kIdleControls; ++i) {
      const std::string name = "idle" + std::to_string(i);
      GE::LuaControlBase* control =
          engine.CreateInstance(Utf8String(name.c_str()), Utf8String("Idle"), GE::KindCode(6) | (i + 1));
      if (control != nullptr) {
        engine.SetControlActive(control, true);
        ++made_;
      }
    }
  }
  ~IdleClient() { client_.reset(); }

  bool Ready() const { return made_ == kIdleControls && !client_->GetEngine().HasPendingError(); }
  C::ScriptClient& Client() { return *client_; }

 private:
  void Pump() {
    while (thread_.GetPriorityQueue().GetCount() + thread_.GetNormalQueue().GetCount() > 0) thread_.Execute();
    module_.Update();
  }

  ClientFiles files_;
  QuietSender sender_;
  Application::Misc::SystemConfig config_;
  Application::Main::Element::TalmereElementContainer container_;
  Component::Resource::FileThread thread_{100, 1000};
  Component::Resource::ResourceModule module_;
  std::unique_ptr<C::ScriptClient> client_;
  int made_ = 0;
};

void BM_ClientUpdate(benchmark::State& state) {
  IdleClient idle;
  if (!idle.Ready()) state.SkipWithError("the client did not start");
  for (auto _ : state) idle.Client().Update();
}

void BM_EngineUpdate(benchmark::State& state) {
  IdleClient idle;
  if (!idle.Ready()) state.SkipWithError("the client did not start");
  GE::LuaGameEngine engine = idle.Client().GetEngine();
  for (auto _ : state) engine.Update();
}

BENCHMARK(BM_ClientUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("The script client's update against the engine's");
  summary.PrintRatio("500 idle controls: client update / engine update (goal 1.1)", "BM_ClientUpdate",
                     "BM_EngineUpdate");
  benchmark::Shutdown();
  return 0;
}
