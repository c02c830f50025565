// 50 characters, each with a physics instance holding a cape of two strands
// and three hair strands (the sample character's chains): one 60-Hz frame of
// every instance as the model objects step them, against the bare cloth-group
// steps (prepare, step with write-back) of the same chains.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "src/Dramo/Controller/ChainInstance.h"
#include "src/Dramo/Controller/DrfInstanceReader.h"
#include "src/Dramo/Controller/PhysicsInstance.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tools/DrfData/ChainBuilder.h"

namespace {

namespace Ctl = YORB::Ulka::Engine::Dramo::Controller;
using YORB::Ulka::Engine::Dramo::Testing::FakeSkeleton;

constexpr int kCharacters = 50;
constexpr float kFrame = 1.0f / 60.0f;

struct Character {
  FakeSkeleton skeleton;
  DrfFiles::Bytes image;
  std::unique_ptr<Ctl::PhysicsInstance> instance;
};

std::vector<std::unique_ptr<Character>> MakeCharacters() {
  auto bones = DrfFiles::SampleCharacterSkeleton();
  for (int h = 1; h < 3; ++h) {
    const std::string p = "Hair" + std::to_string(h) + "_";
    bones.push_back({p + "0", "Head", {0.05f * h, 1.75f, -0.08f}});
    bones.push_back({p + "1", p + "0", {0.05f * h, 1.75f, -0.2f}});
    bones.push_back({p + "2", p + "1", {0.05f * h, 1.75f, -0.32f}});
  }
  DrfFiles::ChainEntryLayout hair = DrfFiles::SampleHair();
  for (int h = 1; h < 3; ++h) {
    DrfFiles::StrandDesc strand = hair.chains.front();
    const std::string p = "Hair" + std::to_string(h) + "_";
    strand.bones = {p + "0", p + "1", p + "2"};
    hair.chains.push_back(strand);
  }
  DrfFiles::DrfDesc desc;
  desc.entries = {DrfFiles::BuildChainEntry(bones, DrfFiles::SampleCape()),
                  DrfFiles::BuildChainEntry(bones, hair)};
  std::vector<std::unique_ptr<Character>> out;
  for (int c = 0; c < kCharacters; ++c) {
    auto character = std::make_unique<Character>();
    for (const auto& b : bones) {
      const std::int32_t parent =
          character->skeleton.FindJoint(b.parent.empty() ? nullptr : b.parent.c_str());
      DrfFiles::Vec3 base{};
      for (const auto& q : bones)
        if (q.name == b.parent) base = q.position;
      character->skeleton.Add(b.name, parent,
                              {b.position[0] - base[0], b.position[1] - base[1], b.position[2] - base[2], 1});
    }
    character->image = DrfFiles::WriteDrf(desc);
    character->instance = std::make_unique<Ctl::PhysicsInstance>(nullptr);
    character->instance->SetJointProxy(&character->skeleton);
    Ctl::AddDrfToInstance(character->instance.get(), character->image.data(), character->image.size(),
                          nullptr, nullptr);
    out.push_back(std::move(character));
  }
  return out;
}

void BM_InstanceFrames(benchmark::State& state) {
  auto characters = MakeCharacters();
  for (auto _ : state) {
    for (auto& c : characters) {
      c->instance->SetStepCount(1.0f);
      c->instance->Step(kFrame);
    }
  }
}
BENCHMARK(BM_InstanceFrames)->Unit(benchmark::kMicrosecond);

void BM_BareGroupSteps(benchmark::State& state) {
  auto characters = MakeCharacters();
  std::vector<YORB::Ulka::Engine::Dramo::ClothDynamics::ClothGroup*> groups;
  for (auto& c : characters) {
    for (std::int32_t i = 0; i < c->instance->GetEntryCount(); ++i)
      groups.push_back(&static_cast<Ctl::Misc::ChainInstance*>(c->instance->GetSubInstance(i))->GetGroup());
  }
  for (auto _ : state) {
    for (auto* g : groups) {
      g->SetTimeScale(0.5f);
      g->PrepareStep();
      g->Step(true, 1.0f, false);
    }
  }
}
BENCHMARK(BM_BareGroupSteps)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
