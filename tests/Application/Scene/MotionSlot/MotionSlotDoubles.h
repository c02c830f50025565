#pragma once

// A motion player that keeps what the slots hand it and a character that
// makes such players by name, counts releases and records its switches.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Application/Scene/MotionSlot/CharaMotionSlotHost.h"

namespace Application::Scene::MotionSlot::Testing {

class PlayerDouble : public MotionPlayer {
 public:
  explicit PlayerDouble(std::string name, std::int64_t endFrames)
      : name(std::move(name)), end(endFrames * 10000) {}
  void SetTime(YORB::Ulka::Engine::Common::FrameTicks ticks) override { time = ticks.GetTicks(); }
  YORB::Ulka::Engine::Common::FrameTicks GetTime() const override {
    return YORB::Ulka::Engine::Common::FrameTicks(time);
  }
  YORB::Ulka::Engine::Common::FrameTicks GetEndTime() const override {
    return YORB::Ulka::Engine::Common::FrameTicks(end);
  }
  void SetPlayState(std::int32_t state) override { playState = state; }
  void SetAdditive(std::int32_t mode) override { additive = mode; }
  void SetBlendLength(float length) override { blend = length; }
  void SetPriority(std::int32_t order) override { priority = order; }
  void SetWeight(float value) override { weight = value; }
  void Advance(float frames) { time += static_cast<std::int64_t>(frames * 10000.0f); }
  std::int32_t Frame() const { return static_cast<std::int32_t>(time / 10000); }

  std::string name;
  std::int64_t time = 0;
  std::int64_t end = 0;
  std::int32_t playState = 0;
  std::int32_t additive = -1;
  float blend = -1.0f;
  std::int32_t priority = -1;
  float weight = -1.0f;
};

class HostDouble : public CharaMotionSlotHost {
 public:
  // Motions the character knows, with their length in frames.
  std::map<std::string, std::int64_t> known;
  std::map<std::string, BlendRow> blendRows;  // key "motion/row"
  std::vector<std::unique_ptr<PlayerDouble>> made;
  std::set<MotionPlayer*> live;
  std::vector<std::string> released;
  std::vector<std::string> asked;
  bool cut = false;
  std::int32_t cutBlend = 0;
  bool hold = false;
  std::int32_t holdSwitches = 0;
  std::int32_t linkedStarts = 0;
  std::int32_t linkedEnds = 0;
  bool acceptPaired = true;

  MotionPlayer* FindMotion(const char* name) override {
    asked.emplace_back(name);
    const auto it = known.find(name);
    if (it == known.end()) {
      return nullptr;
    }
    made.push_back(std::make_unique<PlayerDouble>(name, it->second));
    live.insert(made.back().get());
    return made.back().get();
  }
  void ReleaseMotion(MotionPlayer* player) override {
    EXPECT_EQ(live.erase(player), 1u) << "a player given back twice or never made";
    released.push_back(static_cast<PlayerDouble*>(player)->name);
  }
  bool IsCutInProgress() const override { return cut; }
  std::int32_t GetCutBlendLength() const override { return cutBlend; }
  bool FindBlendRow(const char* motion, const char* row, BlendRow& out) const override {
    const auto it = blendRows.find(std::string(motion) + "/" + row);
    if (it == blendRows.end()) {
      return false;
    }
    out = it->second;
    return true;
  }
  void SetMotionHold(bool on) override {
    hold = on;
    ++holdSwitches;
  }
  bool AcceptPairedMotion(const char*, std::uint8_t) override { return acceptPaired; }
  void OnLinkedMotionStart(MotionPlayer*) override { ++linkedStarts; }
  void OnLinkedMotionEnd(MotionPlayer*) override { ++linkedEnds; }

  // Every player still held by the controller advances.
  void Advance(float frames) {
    for (auto& player : made) {
      if (live.count(player.get()) != 0) {
        player->Advance(frames);
      }
    }
  }
};

}  // namespace Application::Scene::MotionSlot::Testing
