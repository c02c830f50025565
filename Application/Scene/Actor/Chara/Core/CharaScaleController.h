#pragma once

// Two timed fades of a character's body: the scale of the whole character,
// taken from its 'cibb' record or from requests, and named shape-key weights
// of its model moved to targets over a number of frames.

#include <cstdint>
#include <list>
#include <string>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

class CharaScaleController {
 public:
  using Vector = YORB::Ulka::Engine::Math::Vector;
  // The 'cibb' scale kind followed after construction.
  static constexpr std::int32_t kDefaultScaleEntry = 2;

  explicit CharaScaleController(CharaActor* owner) : owner_(owner) {}
  CharaScaleController(const CharaScaleController&) = delete;
  CharaScaleController& operator=(const CharaScaleController&) = delete;

  void Setup() { TraceCharaCall(owner_, "Scale.Setup"); }
  // Back to the constructed values.
  void Reset();
  // One frame of the fade; the actor's scale is set once the controller has
  // a scale (from the record or a request).
  void Update();
  void Refresh() { TraceCharaCall(owner_, "Scale.Refresh"); }
  // Target (x, y, z, 1) over the frames (0 frames: at the next update).
  void SetTargetScale(const Vector& scale, std::int32_t frames);
  // The scale times the record's scale of the current entry.
  void SetTargetScaleRelative(const Vector& scale, std::int32_t frames);
  // To the record's scale of the current entry; nothing without a record.
  void FadeToCibbScale(std::int32_t frames);
  // Follows another 'cibb' scale kind from the next update on.
  void SetScaleEntry(std::int32_t entry);
  std::int32_t GetScaleEntry() const { return scaleEntry_; }
  const Vector& GetCurrent() const { return current_; }
  const Vector& GetTarget() const { return target_; }
  std::int32_t GetFramesLeft() const { return framesLeft_; }
  // The scale the last update handed to the actor (w 0: none).
  const Vector& GetLastOutput() const { return output_; }

 private:
  // The record's scale of the current entry; false without a record.
  bool RecordScale(float& out) const;

  CharaActor* owner_;
  std::int32_t scaleEntry_ = kDefaultScaleEntry;
  Vector current_{1.0f, 1.0f, 1.0f, 0.0f};
  Vector target_{1.0f, 1.0f, 1.0f, 1.0f};
  std::int32_t framesLeft_ = 0;
  Vector output_{0.0f, 0.0f, 0.0f, 0.0f};
};

// The model's named shape weights, as the fader uses them.
class CharaShapeSet {
 public:
  virtual ~CharaShapeSet() = default;
  virtual float GetShapeWeight(const char* name) const = 0;
  virtual void SetShapeWeight(const char* name, float weight) = 0;
  // Applies the weights set since the last commit.
  virtual void CommitShapeWeights() = 0;
};

class ShapeWeightFader {
 public:
  // Shape names keep at most this many characters.
  static constexpr std::size_t kNameLength = 31;

  explicit ShapeWeightFader(CharaActor* owner) : owner_(owner) {}
  ShapeWeightFader(const ShapeWeightFader&) = delete;
  ShapeWeightFader& operator=(const ShapeWeightFader&) = delete;

  // The model's shape set; null: the model has none.
  // A shape set of its own (null: the character's built model's shape
  // weights, looked up at each call).
  void SetShapeSet(CharaShapeSet* shapes) { shapes_ = shapes; }
  CharaShapeSet* GetShapeSet() const { return shapes_; }

  void Reset();
  // Each fade writes its weight (start + (target - start) x step / frames),
  // and is removed the update after it wrote the target; one commit when
  // anything was written.
  void Update();
  // From the model's current weight of the shape (0 without a shape set) to
  // the target over the frames; 0 frames: the target at the next update.
  void AddShapeWeightFade(const char* name, float target, std::int32_t frames);
  std::size_t GetFadeCount() const { return fades_.size(); }

 private:
  struct Fade {
    std::string name;
    std::int32_t step = 0;
    std::int32_t frames = 0;
    float start = 0.0f;
    float target = 0.0f;
    float current = 0.0f;
  };

  CharaActor* owner_;
  CharaShapeSet* shapes_ = nullptr;
  std::list<Fade> fades_;
};

}  // namespace Application::Scene::Actor::Chara::Core
