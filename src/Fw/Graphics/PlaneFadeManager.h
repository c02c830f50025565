#pragma once

#include <cstdint>

#include "src/Common/FrameTask.h"
#include "src/Common/FrameTicks.h"
#include "src/Math/Vector.h"
#include "src/Memory/Object.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

// Draws a flat colour over the whole composition surface and fades its
// colour and opacity from the current value to a target over engine ticks
// (300000 a second). A fade from a transparent colour changes only the
// opacity. One instance (Instance()); scene thread only.
class PlaneFadeManager : public ::YORB::Ulka::Engine::Memory::Object {
 public:
  // Render-interface blend codes: source alpha, inverse source alpha; the
  // alpha channel one, zero.
  static constexpr std::uint32_t kBlendSourceAlpha = 6;
  static constexpr std::uint32_t kBlendInverseSourceAlpha = 7;
  static constexpr std::uint32_t kBlendOne = 1;
  static constexpr std::uint32_t kBlendZero = 0;
  static constexpr int kFullScreenPrograms = 2;

  PlaneFadeManager();
  ~PlaneFadeManager() override;
  PlaneFadeManager(const PlaneFadeManager&) = delete;
  PlaneFadeManager& operator=(const PlaneFadeManager&) = delete;

  static PlaneFadeManager* Instance();

  void Initialize();
  void Finalize();

  void FadeTo(const Math::Vector& target, std::int64_t ticks);
  void SetColour(const Math::Vector& colour) { FadeTo(colour, 0); }

  const Math::Vector& GetColour() const { return colour_; }
  bool IsFinished() const { return finished_; }
  bool IsFinishedDrawn() const { return finishedDrawn_; }
  bool IsRunning() const { return running_; }

  // The tasks' operations.
  void Update(Common::FrameTicks elapsedTicks);
  void Draw();

 private:
  Math::Vector colour_{};
  Math::Vector startColour_{};
  Math::Vector targetColour_{};
  float duration_ = 0.0f;
  float elapsed_ = 0.0f;
  // The same two in ticks: the fraction is taken from these, so that a fade
  // ends exactly when its ticks have passed.
  std::int64_t durationTicks_ = 0;
  std::int64_t elapsedTicks_ = 0;
  bool finished_ = false;
  bool finishedDrawn_ = false;
  bool enabled_ = false;
  bool running_ = false;
  Common::FrameTask drawTask_;
  Common::FrameTask updateTask_;
};

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
