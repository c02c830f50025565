#pragma once

// The face of a character on top of its body motion: a stack of up to eight
// expression layers that fade in, hold and fall back to the default
// expression; the blink at random moments; the lip motions played once,
// repeatedly or in a loop. Expressions that close the eyes or use the mouth
// suspend the blink or the lip motion while they hold. Motion objects come
// from the character's motion host (none: the controllers play nothing).

#include <array>
#include <cstdint>
#include <functional>

#include "Application/Scene/Actor/Chara/Core/CharaTrace.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionHost.h"
#include "Application/Scene/Actor/Chara/Motion/CharaMotionNames.h"

namespace Application::Scene::Actor::Chara::Core {

class CharaActor;

// A small seeded generator of 15-bit values (0-32767) for the blink: the
// product of two values fits 32 bits whatever the runtime's RAND_MAX.
class CharaRandom15 {
 public:
  static constexpr std::uint32_t kDefaultSeed = 1;
  explicit CharaRandom15(std::uint32_t seed = kDefaultSeed) : state_(seed) {}
  std::uint32_t Next();

 private:
  std::uint32_t state_;
};

// What lips and blinking share: a suspension timer and one pending request
// (blink: the pending mode; lip: the pending type and value).
struct CharaFacePending {
  float timer = 0.0f;
  bool pending = false;
  std::int32_t type = 0;
  std::int32_t value = 0;
};

class CharaLipController {
 public:
  static constexpr std::int32_t kLoop = 2;
  static constexpr std::int32_t kOff = 3;

  explicit CharaLipController(CharaActor* owner) : owner_(owner) { Init(); }
  ~CharaLipController();
  CharaLipController(const CharaLipController&) = delete;
  CharaLipController& operator=(const CharaLipController&) = delete;

  void SetHost(Chara::Motion::CharaMotionHost* host) { host_ = host; }
  void Init();
  void Setup() {
    TraceCharaCall(owner_, "Lip.Setup");
    Init();
  }
  void Reset() {
    TraceCharaCall(owner_, "Lip.Reset");
    Init();
  }
  void Start(std::int32_t type, std::int32_t value);
  void Update(float frames);
  // The cut clips' request: while suspended only types 2 and 3 are taken (as
  // pending values, the pending flag unchanged); otherwise it becomes pending.
  void Request(std::int32_t type, std::int32_t value);
  // 0 restores; -1 suspends for ever; a longer positive time suspends for it.
  void Suspend(float frames);
  const CharaFacePending& GetPending() const { return state_; }
  std::int32_t GetType() const { return type_; }
  std::int32_t GetCount() const { return count_; }
  Chara::Motion::CharaMotionObject* GetMotion() const { return motion_; }
  // The lip motion of a type and value ("cfxl_lip_..."), null outside the table.
  static const char* NameOf(std::int32_t type, std::int32_t value);

 private:
  void Release();

  CharaActor* owner_;
  Chara::Motion::CharaMotionHost* host_ = nullptr;
  Chara::Motion::CharaMotionObject* motion_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t type_ = kOff;
  std::int32_t value_ = 0;
  CharaFacePending state_;
};

class CharaBlinkController {
 public:
  static constexpr std::int32_t kOnce = 0;
  static constexpr std::int32_t kRandom = 1;
  static constexpr std::int32_t kStopped = 2;
  static constexpr std::uint32_t kChance = 90;
  static constexpr const char* kMotionName = "cfxb_blink1";

  explicit CharaBlinkController(CharaActor* owner) : owner_(owner) { Init(); }
  ~CharaBlinkController();
  CharaBlinkController(const CharaBlinkController&) = delete;
  CharaBlinkController& operator=(const CharaBlinkController&) = delete;

  void SetHost(Chara::Motion::CharaMotionHost* host) { host_ = host; }
  // A source of 15-bit values; empty: the controller's own seeded generator.
  void SetRandomSource(std::function<std::uint32_t()> source) { random_ = std::move(source); }
  void Init();
  // Init, and the blink motion is made.
  void Setup();
  void Reset() {
    TraceCharaCall(owner_, "Blink.Reset");
    Init();
  }
  void Update(float frames);
  // The cut clips' request: while suspended only modes 1 and 2 are taken
  // (the pending flag unchanged); any other mode is dropped.
  void RequestMode(std::int32_t mode);
  void Suspend(float frames);
  const CharaFacePending& GetPending() const { return state_; }
  std::int32_t GetMode() const { return mode_; }
  bool IsBlinking() const { return blinking_; }

 private:
  void StartMode();
  void StartBlink();
  std::uint32_t Random();

  CharaActor* owner_;
  Chara::Motion::CharaMotionHost* host_ = nullptr;
  Chara::Motion::CharaMotionObject* motion_ = nullptr;
  bool blinking_ = false;
  std::int32_t mode_ = kStopped;
  CharaFacePending state_;
  CharaRandom15 generator_;
  std::function<std::uint32_t()> random_;
};

class CharaFacialController {
 public:
  static constexpr const char* kDefaultExpression = "cfxf_default";
  // The default expression applied when the action set changes.
  static constexpr std::int32_t kDefaultEasing = 0;
  static constexpr std::int32_t kDefaultFadeFrames = 10;
  static constexpr std::int32_t kHeld = -1;
  static constexpr std::size_t kLayers = 8;

  struct Layer {
    bool occupied = false;
    bool isDefault = false;
    Chara::Motion::CharaMotionObject* motion = nullptr;
    Chara::Motion::MotionName name{};
    std::uint32_t flags = 0;  // bit 0 hold for ever, bits 1-4 easing curve
    float weight = 0.0f;
    float fadeElapsed = 0.0f;
    float fadeDuration = 0.0f;
    float fadeFrames = 0.0f;
    float holdElapsed = 0.0f;
    float holdDuration = 0.0f;
  };

  explicit CharaFacialController(CharaActor* owner);
  ~CharaFacialController();
  CharaFacialController(const CharaFacialController&) = delete;
  CharaFacialController& operator=(const CharaFacialController&) = delete;

  void Bind(Chara::Motion::CharaMotionHost* host, CharaBlinkController* blink, CharaLipController* lip);
  void Setup() { TraceCharaCall(owner_, "Facial.Setup"); }
  void Reset();
  void Update(float frames);
  // False when refused (no such facial motion, or a timed expression over
  // one held for ever).
  bool RequestExpression(const char* name, std::int32_t easing, std::int32_t fadeFrames, float holdFrames);
  // A name (null: "cfxf_default", applied at once) becomes the default.
  void SetDefaultExpression(const char* name);
  void ApplyDefaultExpression();
  const char* GetDefaultExpression() const { return default_.data(); }
  std::size_t GetLayerCount() const;
  const Layer& GetLayer(std::size_t index) const { return layers_[index]; }

  static bool ClosesEyes(const char* name);
  static bool UsesMouth(const char* name);

 private:
  void Apply(const char* name, std::int32_t easing, float fade, float hold, bool forever);
  void RemoveAt(std::size_t index);

  CharaActor* owner_;
  Chara::Motion::CharaMotionHost* host_ = nullptr;
  CharaBlinkController* blink_ = nullptr;
  CharaLipController* lip_ = nullptr;
  std::array<Layer, kLayers> layers_{};
  Chara::Motion::MotionName pendingName_{};
  std::int32_t pendingEasing_ = 0;
  std::int32_t pendingFade_ = 0;
  float pendingHold_ = 0.0f;
  bool pending_ = false;
  Chara::Motion::MotionName default_{};
};

}  // namespace Application::Scene::Actor::Chara::Core
