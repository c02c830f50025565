#pragma once

// A physics instance that knows a few entry names and records the fades
// asked of it, as "in <name> <seconds>" and "out <name> <seconds>".

#include <cstdio>
#include <string>
#include <vector>

#include "src/Fw/Base/PhysicsInstanceSeam.h"

namespace Application::Scene::Actor::Chara::CharaControllerTest {

class PhysicsInstanceDouble : public YORB::Ulka::Engine::Fw::SceneObject::Controllers::IPhysicsInstance {
 public:
  std::vector<std::string> entries;
  std::vector<std::string> fades;

  void SetJointProxy(YORB::Ulka::Engine::Fw::SceneObject::Controllers::IJointObjectProxy*) override {}
  void SetMeshProxy(YORB::Ulka::Engine::Fw::SceneObject::Controllers::IMeshProxy*) override {}
  void SetOwner(void*) override {}
  void SetUserWords(std::uint32_t, std::uint32_t) override {}
  bool GetEntryKinds(const void*, std::uint32_t, std::vector<std::uint32_t>&) const override { return false; }
  std::size_t GetEntryWorkSize(std::uint32_t) const override { return 0; }
  bool AddEntries(const void*, std::uint32_t, const void*,
                  YORB::Ulka::Engine::Fw::SceneObject::Controllers::SetupArena&) override {
    return false;
  }
  void ReleaseEntries() override {}
  std::int32_t GetEntryCount() const override { return static_cast<std::int32_t>(entries.size()); }
  const char* GetEntryName(std::int32_t index) const override { return entries[index].c_str(); }
  std::int32_t FindEntry(const char* name) const override {
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (entries[i] == name) return static_cast<std::int32_t>(i);
    return -1;
  }
  void FadeIn(std::int32_t index, float seconds, std::int32_t curve) override {
    Record("in", index, seconds, curve);
  }
  void FadeOut(std::int32_t index, float seconds, std::int32_t curve) override {
    Record("out", index, seconds, curve);
  }
  void SetChainParameter(float) override {}
  void SetScale(float) override {}
  float GetScale() const override { return 1.0f; }

 private:
  void Record(const char* what, std::int32_t index, float seconds, std::int32_t curve) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %s %.3f%s", what, entries[index].c_str(), seconds,
                  curve == 1 ? "" : " ?");
    fades.emplace_back(text);
  }
};

}  // namespace Application::Scene::Actor::Chara::CharaControllerTest
