#pragma once

#include <cstdint>
#include <vector>

#include "src/Dw/Animation/JointBindingTable.h"
#include "src/Dw/Animation/MotionComponent.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace YORB::Ulka::Engine::Dw::Animation {

class MotionCurveContainer;

// unit 0: frames, unit 1: seconds; other units convert to nothing.
struct TimeValue {
  std::int32_t unit = 0;
  float amount = 0.0f;
};

struct PlaybackRange {
  float start = 0, end = 0, rate = 30, baseRate = 30, current = 0, length = 0;
  bool loop = true;
  bool ended = false;
};

struct FadeEntry {
  std::int32_t kind = 0;  // 0 none, 1-10 a blend-table curve
  float duration = 0;
  float start = 0;
};

class IMotionLayer {
 public:
  virtual ~IMotionLayer() = default;
  virtual void Advance(TimeValue delta) = 0;
  virtual void AdvanceBackward(TimeValue delta) = 0;
  virtual void SetTime(TimeValue time) = 0;
  virtual TimeValue GetTime() const = 0;
  virtual TimeValue GetStartTime() const = 0;
  virtual TimeValue GetEndTime() const = 0;
  virtual void SetWeight(int index, float weight) = 0;
  virtual void SetWeightAll(float weight) = 0;
  virtual void SetFadeWeight(int index, float weight) = 0;
  virtual float GetWeight(int index) const = 0;
  virtual void SetLoop(bool loop) = 0;
  virtual bool IsLoop() const = 0;
  virtual bool IsEnded() const = 0;
  virtual int CountLoop() = 0;
  virtual int GetComponentCount() const = 0;
  virtual void SetComponentEnable(int index, bool enable) = 0;
  virtual bool IsComponentEnable(int index) const = 0;
  virtual bool IsAdditive() const = 0;
  virtual void SetOptionFlag(bool on) = 0;
  virtual bool GetOptionFlag() const = 0;
  virtual void SetActive(bool on) = 0;
  virtual bool IsActive() const = 0;
  virtual void SetFreshStart(bool on) = 0;
  virtual bool IsFreshStart() const = 0;
  virtual void SetStep(float step) = 0;
  virtual float GetStep() const = 0;
};

// One motion playing on a skeleton: time, components, weights and fades.
class MotionControlLayer : public IMotionLayer {
 public:
  static constexpr std::uint8_t kFlagAdditive = 1u << 0;
  static constexpr std::uint8_t kFlagOption = 1u << 1;
  static constexpr std::uint8_t kFlagActive = 1u << 2;
  static constexpr std::uint8_t kFlagFreshStart = 1u << 3;

  MotionControlLayer();
  ~MotionControlLayer() override;
  MotionControlLayer(const MotionControlLayer&) = delete;
  MotionControlLayer& operator=(const MotionControlLayer&) = delete;

  void Advance(TimeValue delta) override;
  void AdvanceBackward(TimeValue delta) override { Advance(TimeValue{delta.unit, -delta.amount}); }
  void SetTime(TimeValue time) override;
  TimeValue GetTime() const override { return {0, playback.current}; }
  TimeValue GetStartTime() const override { return {0, playback.start}; }
  TimeValue GetEndTime() const override { return {0, playback.end}; }
  void SetWeight(int index, float weight) override;
  void SetWeightAll(float weight) override;
  void SetFadeWeight(int index, float weight) override;
  float GetWeight(int index) const override;
  void SetLoop(bool loop) override { playback.loop = loop; }
  bool IsLoop() const override { return playback.loop; }
  bool IsEnded() const override { return playback.ended; }
  int CountLoop() override;
  int GetComponentCount() const override { return static_cast<int>(components_.size()); }
  void SetComponentEnable(int index, bool enable) override;
  bool IsComponentEnable(int index) const override;
  bool IsAdditive() const override { return (flags_ & kFlagAdditive) != 0; }
  void SetOptionFlag(bool on) override { SetFlag(kFlagOption, on); }
  bool GetOptionFlag() const override { return (flags_ & kFlagOption) != 0; }
  void SetActive(bool on) override { SetFlag(kFlagActive, on); }
  bool IsActive() const override { return (flags_ & kFlagActive) != 0; }
  void SetFreshStart(bool on) override { SetFlag(kFlagFreshStart, on); }
  bool IsFreshStart() const override { return (flags_ & kFlagFreshStart) != 0; }
  void SetStep(float step) override { step_ = step; }
  float GetStep() const override { return step_; }
  float GetBaseWeight(int index) const;

  // Sets start, end and rates; current = start, looping, not ended.
  void SetRange(float start, float end, float rate, float baseRate);
  void AddComponent(MotionComponent* component, bool additive);
  MotionComponent* GetComponent(int index) { return components_[static_cast<std::size_t>(index)]; }
  ICurve* FindCurve(const char* jointName, const char* curveName) const;
  std::vector<FadeEntry>& Fades() { return fades_; }
  const MotionCurveContainer* GetContainer() const { return container_; }
  const std::uint16_t* GetChannelMap() const { return channelMap_.empty() ? nullptr : channelMap_.data(); }

  PlaybackRange playback;
  std::int32_t loopCount = 0;
  bool reverse = false;

 private:
  friend class AnimationController;
  void SetFlag(std::uint8_t flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
  float Convert(TimeValue delta) const;
  void Wrap(float t);

  std::vector<MotionComponent*> components_;
  std::vector<float> weights_;
  std::vector<float> fadeWeights_;
  std::vector<FadeEntry> fades_;
  SceneGraph::Resource::ResourceNode* node_ = nullptr;
  MotionCurveContainer* container_ = nullptr;
  std::uint8_t flags_ = 0;
  float step_ = 1.0f;
  std::vector<std::uint16_t> channelMap_;
};

struct LayerEntry {
  std::uint32_t priority = 0;
  MotionControlLayer* layer = nullptr;
  std::int32_t index = 0;
};

// The playing layers of one model, ordered by priority; advances fades and
// decides the active list each frame.
class MotionLayerStack {
 public:
  void Add(MotionControlLayer* layer, std::int32_t index, std::uint32_t priority);
  void RemoveSortedAt(std::size_t position);
  void RemoveAdditiveAt(std::size_t position);
  bool Contains(const MotionControlLayer* layer, std::int32_t index) const;
  void UpdateFades();
  void Build();

  bool IsBuilt() const { return built_; }
  bool IsFading() const { return fading_; }
  const std::vector<LayerEntry>& Active() const { return active_; }
  const std::vector<LayerEntry>& Sorted() const { return sorted_; }
  std::size_t CoverageCount() const { return coverage_.size(); }
  float Coverage(std::size_t i) const { return coverage_[i]; }

 private:
  std::vector<LayerEntry> sorted_;
  std::vector<LayerEntry> additive_;
  std::vector<LayerEntry> active_;
  bool built_ = false;
  bool fading_ = false;
  std::vector<float> coverage_;
};

}  // namespace YORB::Ulka::Engine::Dw::Animation
