#pragma once

// A graph effect that records how the graph positions it, and a world that
// serves effect files from memory and makes such effects.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Scene/Vfx/IVfxGraphHost.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"

namespace Application::Scene::Vfx::Testing {

class GraphEffect : public YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles::NeutralEffect {
 public:
  explicit GraphEffect(std::int32_t lengthTicks) : length(lengthTicks) {}
  void AddRemainingFrames(std::int32_t frames) override { added.push_back(frames); }
  void SetSpeed(float value) override {
    speed = value;
    ++speedCalls;
  }
  std::int32_t GetElapsedFrames() const override { return elapsed; }
  std::int32_t GetSourceInfo() const override { return length; }
  bool SetActorAt(YORB::Ulka::Engine::Vfx::IVfxObject::IActor* a, std::uint8_t slot) override {
    actor = a;
    actorSlot = slot;
    return true;
  }
  void Hook17(std::intptr_t value) override { hook17.push_back(value); }
  void Hook18() override { ++hook18; }
  void SetOption(std::uint32_t value) override { option = value; }
  std::uint32_t GetOption() const override { return option; }
  void SetLightSet(YORB::Ulka::Engine::Dw::Renderer::LightSet* set) override { lightSet = set; }
  YORB::Ulka::Engine::Dw::Renderer::LightSet* GetLightSet() const override { return lightSet; }

  std::int32_t length;
  std::int32_t elapsed = 0;
  std::vector<std::int32_t> added;
  float speed = 1.0f;
  int speedCalls = 0;
  YORB::Ulka::Engine::Vfx::IVfxObject::IActor* actor = nullptr;
  int actorSlot = -1;
  std::vector<std::intptr_t> hook17;
  int hook18 = 0;
  std::uint32_t option = 0;
  YORB::Ulka::Engine::Dw::Renderer::LightSet* lightSet = nullptr;
};

class FileDouble : public IGraphFileRequest {
 public:
  bool IsLoaded() const override { return loaded; }
  const std::uint8_t* GetData() const override { return bytes.data(); }
  std::size_t GetSize() const override { return bytes.size(); }
  bool loaded = false;
  std::vector<std::uint8_t> bytes;
  std::uint32_t id = 0;
};

class WorldDouble : public IVfxGraphHost {
 public:
  // Files the loader can serve; `arrived` decides whether requests load at once.
  std::map<std::uint32_t, std::vector<std::uint8_t>> files;
  bool arrived = true;
  std::int32_t effectLength = 10 * 300000;
  double seconds = 0.0;
  std::vector<std::uint32_t> requests;
  std::vector<std::string> created;
  std::vector<std::unique_ptr<FileDouble>> open;
  int released = 0;
  int destroyed = 0;
  std::vector<GraphEffect*> effects;
  std::set<GraphEffect*> live;

  // The engine reclaims effects that ended on their own; the world double
  // does it when it goes.
  ~WorldDouble() override {
    for (GraphEffect* effect : live) delete effect;
  }

  IGraphFileRequest* RequestFile(std::uint32_t fileId) override {
    requests.push_back(fileId);
    auto file = std::make_unique<FileDouble>();
    file->id = fileId;
    const auto it = files.find(fileId);
    if (it != files.end()) file->bytes = it->second;
    file->loaded = arrived && it != files.end();
    open.push_back(std::move(file));
    return open.back().get();
  }
  void ReleaseFile(IGraphFileRequest* request) override {
    ++released;
    for (auto it = open.begin(); it != open.end(); ++it) {
      if (it->get() == request) {
        open.erase(it);
        return;
      }
    }
    ADD_FAILURE() << "a request released twice";
  }
  IEffect* CreateEffect(const char* name, const IGraphFileRequest&) override {
    created.emplace_back(name);
    auto* effect = new GraphEffect(effectLength);
    effects.push_back(effect);
    live.insert(effect);
    return effect;
  }
  void DestroyEffect(IEffect* effect) override {
    ++destroyed;
    live.erase(static_cast<GraphEffect*>(effect));
    delete effect;
  }
  double GetGameSeconds() const override { return seconds; }
};

}  // namespace Application::Scene::Vfx::Testing
