#pragma once

// The clip harness: a one-block cut with one clip record is written through
// the cut-file writer, played by a player at 30 frames a second (10000
// ticks a frame, one curve frame a frame) and every listener call of every
// frame is recorded. Tests compare the recorded calls with values they
// compute from the record they wrote.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Cut/CutScenePlayer/CutScenePlayer.h"
#include "src/Cut/CutScenePlayer/PlayerCutSceneObject.h"
#include "src/Cut/Plugins/Listeners/ClipListenerHolder.h"
#include "src/Cut/Plugins/Listeners/CutListeners.h"
#include "src/Cut/Scheduler/ActorFactory.h"
#include "src/Cut/Scheduler/ClipListenerHolderContainer.h"
#include "src/Cut/Scheduler/CutSceneResourceNode.h"
#include "src/Cut/Scheduler/Scheduler.h"
#include "src/Dw/SceneGraph/ReferenceObject.h"
#include "src/Fw/SceneObject/Actor.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "tests/src/UlkaVfx/Vek/EffectDoubles.h"
#include "tools/CutData/CutDataFiles.h"

namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness {

using CutDataFiles::Bytes;
using YORB::Ulka::Engine::Dw::SceneGraph::Held;

constexpr std::int32_t kFrameTicks =
    static_cast<std::int32_t>(YORB::Ulka::Engine::Common::kTicksPerRecordFrame);
constexpr float kRate = 30.0f;
constexpr float kDegrees = 3.1415927f / 180.0f;

// One listener call: the frame it came in (0 = before the first update),
// the operation, the numbers it was given (vectors as four numbers,
// matrices as sixteen) and a text argument.
struct Call {
  int frame = 0;
  std::string op;
  std::vector<double> numbers;
  std::string text;
};
inline std::ostream& operator<<(std::ostream& out, const Call& call) {
  out << "[" << call.frame << "] " << call.op << "(";
  for (double n : call.numbers) out << n << " ";
  return out << call.text << ")";
}

inline void Append(std::vector<double>& out, const Math::Vector& v) {
  out.insert(out.end(), {v.x, v.y, v.z, v.w});
}
inline void Append(std::vector<double>& out, const Math::Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.push_back(m.m[r][c]);
}

// Little-endian record builders.
inline void Put(Bytes& out, const void* value, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(value);
  out.insert(out.end(), bytes, bytes + size);
}
template <class T>
inline void PutValue(Bytes& out, T value) {
  Put(out, &value, sizeof(T));
}

// A scene object stand-in: the recording character listener keeps the
// transforms per actor.
struct ActorState {
  Math::Vector translation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector rotation{0.0f, 0.0f, 0.0f, 1.0f};
  Math::Vector scale{1.0f, 1.0f, 1.0f, 1.0f};
  bool shown = true;
};

class FakeCamera : public YORB::Ulka::Engine::Fw::SceneObject::ICamera {
 public:
  explicit FakeCamera(std::string name) : name_(std::move(name)) {}
  const char* GetName() const override { return name_.c_str(); }
  YORB::Ulka::Engine::Fw::SceneObject::ICameraContainer* GetContainer() const override { return nullptr; }
  std::uint8_t GetFlag() const override { return flag_; }
  void SetFlag(std::uint8_t flag) override { flag_ = flag; }
  const Math::Matrix* GetMatrixA() const override { return &a_; }
  const Math::Matrix* GetMatrixB() const override { return &b_; }
  void SetMatrixA(const Math::Matrix& m) override { a_ = m; }
  void SetMatrixB(const Math::Matrix& m) override { b_ = m; }
  std::int32_t GetUserValue() const override { return 0; }

 private:
  std::string name_;
  std::uint8_t flag_ = 0;
  Math::Matrix a_{};
  Math::Matrix b_{};
};

// A made effect: it keeps several listeners as the real effect does (the
// clip and whoever else follows the effect), and the option and light set
// its owner hands it.
class FakeEffect : public YORB::Ulka::Engine::UlkaVfx::Vek::CorvaneTestDoubles::NeutralEffect {
 public:
  void SetOption(std::uint32_t value) override { option = value; }
  std::uint32_t GetOption() const override { return option; }
  void SetLightSet(YORB::Ulka::Engine::Cut::Plugins::LightSet* value) override { lightSet = value; }
  YORB::Ulka::Engine::Cut::Plugins::LightSet* GetLightSet() const override { return lightSet; }

  std::int32_t identifier = 0;
  std::uint32_t option = 0;
  YORB::Ulka::Engine::Cut::Plugins::LightSet* lightSet = nullptr;
};

// Every cut listener in one object; each call is appended to `calls`.
class RecordingListeners : public YORB::Ulka::Engine::Cut::Plugins::ICutBGListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutCameraListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutDrawEnvListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutEffectListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutLightEnvListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutLightListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutPostEffectListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutScheduleListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutSoundListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutCharacterListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutPackListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutMotionListener,
                           public YORB::Ulka::Engine::Cut::Plugins::ICutResourceListener {
 public:
  using IClip = YORB::Ulka::Engine::Cut::Plugins::IClip;
  using Actor = YORB::Ulka::Engine::Cut::Plugins::IScheduleActor;
  using Reference = YORB::Ulka::Engine::Cut::Plugins::ResourceReference;
  using V = Math::Vector;
  using M = Math::Matrix;

  // The frame the harness is in.
  int frame = 0;
  std::vector<Call> calls;

  // Answers.
  bool hasObject = true;  // actors have a scene object
  std::map<const Actor*, ActorState> actors;
  std::map<std::string, std::int32_t> joints;  // joint name -> index
  M jointMatrix = Identity();
  bool lensHandled = false;
  bool applyHandled = false;
  V chainBOffset{0.0f, 0.0f, 0.0f, 1.0f};
  V chainCOffset{0.0f, 0.0f, 0.0f, 1.0f};
  std::map<std::string, YORB::Ulka::Engine::Cut::Plugins::ResourceNode*>
      resources;  // by 16-byte name (up to its NUL)
  bool createEffects = true;
  std::vector<std::unique_ptr<FakeEffect>> effects;
  std::map<std::string, std::unique_ptr<FakeCamera>> cameras;
  YORB::Ulka::Engine::Cut::Plugins::PostEffectParameter block;
  YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle nextSound{1, 1};
  bool soundPlaying = true;  // what IsSoundPlaying answers for a valid handle

  // Back to a fresh state (answers kept).
  void Reset() {
    frame = 0;
    calls.clear();
    actors.clear();
    effects.clear();
    cameras.clear();
  }

  static M Identity() {
    M m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
  }

  // The calls of one operation, in order.
  std::vector<Call> Of(const std::string& op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.op == op) out.push_back(c);
    return out;
  }
  // The operation names, in order, as one text ("A B C").
  std::string Sequence(int fromFrame = 0, int toFrame = 1 << 30) const {
    std::string out;
    for (const Call& c : calls) {
      if (c.frame < fromFrame || c.frame > toFrame) continue;
      if (!out.empty()) out += ' ';
      out += c.op;
    }
    return out;
  }
  ActorState& State(const Actor* actor) { return actors[actor]; }

  void Add(const char* op, std::vector<double> numbers = {}, std::string text = {}) {
    calls.push_back(Call{frame, op, std::move(numbers), std::move(text)});
  }
  static std::vector<double> Of(const V& v) { return {v.x, v.y, v.z, v.w}; }
  static std::vector<double> Of(const V& a, const V& b) {
    std::vector<double> out = Of(a);
    Append(out, b);
    return out;
  }
  static std::vector<double> Of(const V& a, const V& b, const V& c) {
    std::vector<double> out = Of(a, b);
    Append(out, c);
    return out;
  }
  static std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }
  static std::string Name16(const std::uint8_t* name) {
    if (name == nullptr) return "(null)";
    const char* text = reinterpret_cast<const char*>(name);
    return std::string(text, strnlen(text, 16));
  }

  // ICutBGListener
  YORB::Ulka::Engine::Cut::Plugins::BGObjectHandle* GetBGObject(IClip*, Actor*, const char* block,
                                                                std::uint32_t id) override {
    Add("GetBGObject", {static_cast<double>(id)}, Text(block));
    return nullptr;
  }
  void PlayBGAction(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::BGObjectHandle*) override {
    Add("PlayBGAction");
  }
  void StopBGAction(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::BGObjectHandle*) override {
    Add("StopBGAction");
  }
  bool QueryBGAction(IClip*, std::intptr_t) override { return false; }
  void NotifyBGAction(IClip*, std::intptr_t, std::intptr_t) override {}
  void GetBGTransform(IClip*, Actor*, const char* block, const char* object, V& t, V& r, V& s) override {
    Add("GetBGTransform", {}, Text(block) + "/" + Text(object));
    t = {0.0f, 0.0f, 0.0f, 1.0f};
    r = {0.0f, 0.0f, 0.0f, 1.0f};
    s = {1.0f, 1.0f, 1.0f, 1.0f};
  }

  // ICutCameraListener
  void MakeCameraName(IClip* clip, Actor*, Reference*, char* buffer, std::size_t size) override {
    Add("MakeCameraName", {static_cast<double>(size)});
    std::snprintf(buffer, size, "cam%p", static_cast<void*>(clip));
  }
  YORB::Ulka::Engine::Cut::Plugins::ICamera* CreateCameraEx(IClip*, Actor*, Reference*, const char* name,
                                                            std::int32_t value, std::uint8_t track) override {
    Add("CreateCameraEx", {static_cast<double>(value), static_cast<double>(track)});
    auto& camera = cameras[Text(name)];
    camera = std::make_unique<FakeCamera>(Text(name));
    return camera.get();
  }
  YORB::Ulka::Engine::Cut::Plugins::ICamera* CreateCamera(IClip* clip, Actor* actor, Reference* reference,
                                                          const char* name, std::int32_t) override {
    return CreateCameraEx(clip, actor, reference, name, 0, 0);
  }
  YORB::Ulka::Engine::Cut::Plugins::ICamera* FindCamera(IClip*, Actor*, Reference*,
                                                        const char* name) override {
    auto it = cameras.find(Text(name));
    return it != cameras.end() ? it->second.get() : nullptr;
  }
  bool ReleaseCamera(IClip*, Actor*, Reference*, const char* name) override {
    Add("ReleaseCamera");
    return cameras.erase(Text(name)) != 0;
  }
  bool SetCameraOption(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*,
                       std::int32_t value) override {
    Add("SetCameraOption", {static_cast<double>(value)});
    return true;
  }
  void SetCameraLookAt(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*, const V& eye,
                       const V& target, const V& up) override {
    Add("SetCameraLookAt", Of(eye, target, up));
  }
  bool SetCameraViewMatrix(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*,
                           const M& view) override {
    std::vector<double> n;
    Append(n, view);
    Add("SetCameraViewMatrix", n);
    return true;
  }
  bool SetCameraLens(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*, float nearPlane,
                     float farPlane, float aspect, float fov) override {
    Add("SetCameraLens", {nearPlane, farPlane, aspect, fov});
    return lensHandled;
  }
  bool SetCameraProjection(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*,
                           const M& projection) override {
    std::vector<double> n;
    Append(n, projection);
    Add("SetCameraProjection", n);
    return true;
  }
  void TransformCameraPoints(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*,
                             const V& baseRotation, const V& basePosition, V& eye, V& target,
                             V& up) override {
    std::vector<double> n = Of(baseRotation, basePosition);
    Append(n, eye);
    Append(n, target);
    Append(n, up);
    Add("TransformCameraPoints", n);
  }
  void SetCameraDrawFlag(IClip*, Actor*, Reference*, std::uint8_t flag) override {
    Add("SetCameraDrawFlag", {static_cast<double>(flag)});
  }
  void NotifyCameraState(IClip*, Actor*, Reference*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*,
                         std::int32_t time, const YORB::Ulka::Engine::Cut::Plugins::CameraParameter*,
                         const YORB::Ulka::Engine::Cut::Plugins::CameraParameter* previous) override {
    Add("NotifyCameraState", {static_cast<double>(time), previous != nullptr ? 1.0 : 0.0});
  }
  bool BeginCamera(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char* name) override {
    Add("BeginCamera", {}, Text(name));
    return true;
  }
  void EndCamera(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*) override {
    Add("EndCamera");
  }
  bool ApplyCameraParameter(IClip*, YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                            const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord& record) override {
    std::vector<double> n = Of(record.eye, record.target, record.upPoint);
    Append(n, record.reference);
    Add("ApplyCameraParameter", n);
    return applyHandled;
  }
  void ApplyCameraRecord(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*,
                         const YORB::Ulka::Engine::Cut::Plugins::CameraClipRecord& record,
                         const YORB::Ulka::Engine::Cut::Plugins::CameraBindingTransform& transform,
                         const YORB::Ulka::Engine::Cut::Plugins::CameraTargetBinding& binding) override {
    std::vector<double> n = Of(record.eye, record.target, record.upPoint);
    Append(n, transform.matrix);
    n.push_back(binding.mode);
    Add("ApplyCameraRecord", n);
  }
  void GetCameraOffsets(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ICamera*, const char*, V& b,
                        V& c) override {
    Add("GetCameraOffsets");
    b = chainBOffset;
    c = chainCOffset;
  }

  // ICutDrawEnvListener
  YORB::Ulka::Engine::Cut::Plugins::LightSet* GetDrawEnvLightSet(
      IClip*, YORB::Ulka::Engine::Cut::Plugins::DrawEnv*) override {
    return nullptr;
  }
  void SetDrawEnvLightSet(IClip*, YORB::Ulka::Engine::Cut::Plugins::DrawEnv*,
                          YORB::Ulka::Engine::Cut::Plugins::LightSet*) override {
    Add("SetDrawEnvLightSet");
  }
  YORB::Ulka::Engine::Cut::Plugins::LightEnv* GetLightEnv(
      IClip*, YORB::Ulka::Engine::Cut::Plugins::DrawEnv*) override {
    return nullptr;
  }
  YORB::Ulka::Engine::Cut::Plugins::DrawEnv* GetCurrentDrawEnv(IClip*, Reference*) override {
    return nullptr;
  }

  // ICutEffectListener
  YORB::Ulka::Engine::Cut::Plugins::IEffect* CreateEffect(IClip*, Actor*,
                                                          YORB::Ulka::Engine::Cut::Scheduler::Scheduler*,
                                                          std::int32_t identifier) override {
    Add("CreateEffect", {static_cast<double>(identifier)});
    if (!createEffects) return nullptr;
    effects.push_back(std::make_unique<FakeEffect>());
    effects.back()->identifier = identifier;
    return effects.back().get();
  }
  void AttachEffect(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect*) override {
    Add("AttachEffect");
  }
  bool AddEffectListener(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect* effect,
                         YORB::Ulka::Engine::Cut::Plugins::IEffectListener* listener) override {
    Add("AddEffectListener");
    if (effect != nullptr) effect->AddListener(listener);
    return true;
  }
  bool RemoveEffectListener(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect* effect,
                            YORB::Ulka::Engine::Cut::Plugins::IEffectListener* listener) override {
    Add("RemoveEffectListener");
    if (effect != nullptr) effect->RemoveListener(listener);
    return true;
  }
  bool SetEffectMatrix(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect*, const M& matrix) override {
    std::vector<double> n;
    Append(n, matrix);
    Add("SetEffectMatrix", n);
    return true;
  }
  bool StartEffect(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect*) override {
    Add("StartEffect");
    return true;
  }
  bool StopEffect(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect*) override {
    Add("StopEffect");
    return true;
  }
  void DetachEffect(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect*, std::uint8_t keep) override {
    Add("DetachEffect", {static_cast<double>(keep)});
  }
  void KillEffect(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::IEffect*) override { Add("KillEffect"); }
  void ComposeEffectTransform(IClip*, Actor*, const V& baseRotation, const V& basePosition, const V& scale,
                              V& rotation, V& translation) override {
    std::vector<double> n = Of(baseRotation, basePosition, scale);
    Append(n, rotation);
    Append(n, translation);
    Add("ComposeEffectTransform", n);
  }
  std::uint32_t GetEffectOwnerId(YORB::Ulka::Engine::Cut::Scheduler::Scheduler*, Actor*,
                                 std::intptr_t) override {
    return 0;
  }

  // ICutLightEnvListener
  void SetLightEnvGroup(IClip*, YORB::Ulka::Engine::Cut::Plugins::LightEnv*, std::int32_t group,
                        std::int32_t value) override {
    Add("SetLightEnvGroup", {static_cast<double>(group), static_cast<double>(value)});
  }
  void AddLightsToGroup(IClip*, YORB::Ulka::Engine::Cut::Plugins::LightEnv*, std::int32_t group,
                        YORB::Ulka::Engine::Cut::Plugins::RenderLightList*, std::int32_t mode) override {
    Add("AddLightsToGroup", {static_cast<double>(group), static_cast<double>(mode)});
  }
  void RemoveLightsFromGroup(IClip*, YORB::Ulka::Engine::Cut::Plugins::LightEnv*, std::int32_t group,
                             YORB::Ulka::Engine::Cut::Plugins::RenderLightList*, std::int32_t mode) override {
    Add("RemoveLightsFromGroup", {static_cast<double>(group), static_cast<double>(mode)});
  }

  // ICutLightListener
  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* CreateLightResource(
      IClip*, Actor*, Reference*, const char* name,
      YORB::Ulka::Engine::Memory::Alternative::IHandle* lightData, std::int32_t value,
      YORB::Ulka::Engine::Cut::Plugins::ResourceNode*) override {
    // The light data as the part-handle shows it: its size and first bytes.
    std::vector<double> n{static_cast<double>(value), lightData != nullptr ? 1.0 : 0.0};
    if (lightData != nullptr) {
      n.push_back(static_cast<double>(lightData->Size()));
      const auto* bytes = static_cast<const std::uint8_t*>(lightData->Address());
      for (std::size_t i = 0; bytes != nullptr && i < 4 && i < lightData->Size(); ++i) n.push_back(bytes[i]);
    }
    Add("CreateLightResource", n, Text(name));
    return nullptr;
  }
  void NotifyLight(IClip*, std::intptr_t, std::intptr_t) override {}
  YORB::Ulka::Engine::Cut::Plugins::SceneObject* CreateLight(
      IClip*, Actor*, const char* name, YORB::Ulka::Engine::Cut::Plugins::ResourceNode*) override {
    Add("CreateLight", {}, Text(name));
    return nullptr;
  }
  bool DeleteLight(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*) override {
    Add("DeleteLight");
    return true;
  }
  bool EnableLight(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, bool enable) override {
    Add("EnableLight", {enable ? 1.0 : 0.0});
    return true;
  }
  YORB::Ulka::Engine::Cut::Plugins::RenderLightList* GetRenderLight(
      IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*) override {
    return nullptr;
  }
  std::int32_t AddLightMotion(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                              YORB::Ulka::Engine::Cut::Plugins::ResourceNode*, std::int32_t value) override {
    Add("AddLightMotion", {static_cast<double>(value)});
    return 0;
  }
  void RemoveLightMotion(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                         std::int32_t motion) override {
    Add("RemoveLightMotion", {static_cast<double>(motion)});
  }
  void SetLightMotionFrame(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, std::int32_t motion,
                           float frame) override {
    Add("SetLightMotionFrame", {static_cast<double>(motion), frame});
  }
  void SetLightMotionValue(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, std::int32_t motion,
                           float value) override {
    Add("SetLightMotionValue", {static_cast<double>(motion), value});
  }
  void PlayLightMotion(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, std::int32_t motion,
                       std::int32_t value) override {
    Add("PlayLightMotion", {static_cast<double>(motion), static_cast<double>(value)});
  }
  void StopLightMotion(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, std::int32_t motion) override {
    Add("StopLightMotion", {static_cast<double>(motion)});
  }
  void SetLightTransform(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, const V& t, const V& r,
                         const V& s) override {
    Add("SetLightTransform", Of(t, r, s));
  }
  void* GetLightAnimation(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*) override {
    return nullptr;
  }
  void* GetLightMotion(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                       std::int32_t) override {
    return nullptr;
  }

  // ICutPostEffectListener
  void SetScreenFade(IClip*, Actor*, const V& colour) override { Add("SetScreenFade", Of(colour)); }
  bool StartCrossFade(IClip*, Actor*, void*, const char* source, std::int32_t ticks) override {
    Add("StartCrossFade", {static_cast<double>(ticks)}, Text(source));
    return true;
  }
  bool StartCrossFadeFromObject(IClip*, Actor*, void*, std::int32_t value, std::int32_t ticks) override {
    Add("StartCrossFadeFromObject", {static_cast<double>(value), static_cast<double>(ticks)});
    return true;
  }
  bool StartCrossFadeUnnamed(IClip*, Actor*, void*, std::int32_t ticks) override {
    Add("StartCrossFadeUnnamed", {static_cast<double>(ticks)});
    return true;
  }
  std::intptr_t GetScreenValue(IClip*, std::intptr_t, std::int32_t key) override {
    Add("GetScreenValue", {static_cast<double>(key)});
    return 0;
  }
  YORB::Ulka::Engine::Cut::Plugins::PostEffectParameter* GetParameterBlock() override { return &block; }
  void SetParameterBlock(const YORB::Ulka::Engine::Cut::Plugins::PostEffectParameter& b,
                         bool apply) override {
    block = b;
    Add("SetParameterBlock", {apply ? 1.0 : 0.0});
  }
  bool ApplyParameters(std::uint32_t mask, bool flag) override {
    Add("ApplyParameters", {static_cast<double>(mask), flag ? 1.0 : 0.0});
    return true;
  }
  YORB::Ulka::Engine::Cut::Plugins::LatitudeRecord* GetLatitude(IClip*) override { return &block.latitude; }
  void SetLatitude(IClip*, const YORB::Ulka::Engine::Cut::Plugins::LatitudeRecord& r) override {
    block.latitude = r;
    Add("SetLatitude");
  }
  YORB::Ulka::Engine::Cut::Plugins::GlareRecord* GetGlare(IClip*) override { return &block.glare; }
  void SetGlare(IClip*, const YORB::Ulka::Engine::Cut::Plugins::GlareRecord& r) override {
    block.glare = r;
    Add("SetGlare");
  }
  YORB::Ulka::Engine::Cut::Plugins::DepthOfFieldRecord* GetDepthOfField(IClip*) override {
    return &block.depthOfField;
  }
  void SetDepthOfField(IClip*, const YORB::Ulka::Engine::Cut::Plugins::DepthOfFieldRecord& r) override {
    block.depthOfField = r;
    Add("SetDepthOfField");
  }
  YORB::Ulka::Engine::Cut::Plugins::ColorCorrectionRecord* GetColorCorrection(IClip*) override {
    return &block.colourCorrection;
  }
  void SetColorCorrection(IClip*, const YORB::Ulka::Engine::Cut::Plugins::ColorCorrectionRecord& r) override {
    block.colourCorrection = r;
    Add("SetColorCorrection");
  }
  YORB::Ulka::Engine::Cut::Plugins::BlurRecord* GetBlur(IClip*) override { return &block.screenBlur; }
  void SetBlur(IClip*, const YORB::Ulka::Engine::Cut::Plugins::BlurRecord& r) override {
    block.screenBlur = r;
    Add("SetBlur");
  }
  YORB::Ulka::Engine::Cut::Plugins::ShadowRecord* GetShadow(IClip*) override { return &block.shadow; }
  void SetShadow(IClip*, const YORB::Ulka::Engine::Cut::Plugins::ShadowRecord& r) override {
    block.shadow = r;
    Add("SetShadow");
  }
  YORB::Ulka::Engine::Cut::Plugins::VolumetricLightRecord* GetVolumetricLight(IClip*) override {
    return &block.volumetricLight;
  }
  void SetVolumetricLight(IClip*, const YORB::Ulka::Engine::Cut::Plugins::VolumetricLightRecord& r) override {
    block.volumetricLight = r;
    Add("SetVolumetricLight");
  }
  YORB::Ulka::Engine::Cut::Plugins::ColorLutRecord* GetColorLut(IClip*) override {
    return &block.lookUpTable;
  }
  void SetColorLut(IClip*, const YORB::Ulka::Engine::Cut::Plugins::ColorLutRecord& r) override {
    block.lookUpTable = r;
    Add("SetColorLut");
  }
  YORB::Ulka::Engine::Cut::Plugins::EnvironmentRecord* GetEnvironment(IClip*) override {
    return &block.lightEnvironment;
  }
  void SetEnvironment(IClip*, const YORB::Ulka::Engine::Cut::Plugins::EnvironmentRecord& r,
                      std::uint8_t flag) override {
    block.lightEnvironment = r;
    Add("SetEnvironment", {static_cast<double>(flag)});
  }
  void SetViewFlag(IClip*, void*, std::uint8_t flag) override {
    Add("SetViewFlag", {static_cast<double>(flag)});
  }
  YORB::Ulka::Engine::Cut::Plugins::Record256* GetRecord256(IClip*) override { return &block.plane; }
  void SetRecord256(IClip*, const YORB::Ulka::Engine::Cut::Plugins::Record256& r) override {
    block.plane = r;
    Add("SetRecord256");
  }
  bool SetIndividualShadow1(IClip*, Actor*, std::uint8_t on, float value) override {
    Add("SetIndividualShadow1", {static_cast<double>(on), value});
    return true;
  }
  bool SetIndividualShadow2(IClip*, Actor*, std::uint8_t on, float value) override {
    Add("SetIndividualShadow2", {static_cast<double>(on), value});
    return true;
  }
  bool SetIndividualShadow3(IClip*, Actor*, std::uint8_t on, float value) override {
    Add("SetIndividualShadow3", {static_cast<double>(on), value});
    return true;
  }
  std::int32_t ResetIndividualShadows(IClip*) override {
    Add("ResetIndividualShadows");
    return 0;
  }

  // ICutScheduleListener
  void* OnActionStarted(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, void*) override {
    Add("OnActionStarted");
    return nullptr;
  }
  void* OnActionEnded(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, void*) override {
    Add("OnActionEnded");
    return nullptr;
  }
  void* OnActionHoldBegan(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, void*) override {
    Add("OnActionHoldBegan");
    return nullptr;
  }
  void* OnActionHoldEnded(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, void*) override {
    Add("OnActionHoldEnded");
    return nullptr;
  }
  void* OnActionDataTransferred(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*, void*,
                                void*) override {
    Add("OnActionDataTransferred");
    return nullptr;
  }
  void OnActionStarting(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                        YORB::Ulka::Engine::Cut::Plugins::SubScheduler*, void*) override {
    Add("OnActionStarting");
  }
  void OnActionEnding(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                      YORB::Ulka::Engine::Cut::Plugins::SubScheduler*, void*) override {
    Add("OnActionEnding");
  }
  void OnActionHoldBeginning(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                             YORB::Ulka::Engine::Cut::Plugins::SubScheduler*, void*) override {
    Add("OnActionHoldBeginning");
  }
  void OnActionHoldEnding(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                          YORB::Ulka::Engine::Cut::Plugins::SubScheduler*, void*) override {
    Add("OnActionHoldEnding");
  }
  void OnActionDataTransferring(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                                YORB::Ulka::Engine::Cut::Plugins::SubScheduler*, void*, void*) override {
    Add("OnActionDataTransferring");
  }
  void SetScheduleBase(IClip*, YORB::Ulka::Engine::Cut::Plugins::SceneObject*,
                       YORB::Ulka::Engine::Cut::Plugins::SubScheduler*, const M& matrix) override {
    std::vector<double> n;
    Append(n, matrix);
    Add("SetScheduleBase", n);
  }

  // ICutSoundListener
  YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle* PlayCutSound(
      YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle* out, IClip*, Actor*,
      YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, Reference*,
      YORB::Ulka::Engine::Cut::Plugins::ResourceNode*, std::int32_t number) override {
    Add("PlayCutSound", {static_cast<double>(number)});
    *out = nextSound;
    return out;
  }
  void NotifySoundStop(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, Reference*,
                       YORB::Ulka::Engine::Cut::Plugins::ResourceNode*, std::int32_t number,
                       YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle*, bool fadeOut,
                       bool skipping) override {
    Add("NotifySoundStop", {static_cast<double>(number), fadeOut ? 1.0 : 0.0, skipping ? 1.0 : 0.0});
  }
  bool StartSound(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                  YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle*,
                  YORB::Ulka::Engine::Cut::Plugins::ResourceNode*, float value, float volume,
                  std::int32_t fadeIn, bool nonPositional, bool skipping) override {
    Add("StartSound",
        {value, volume, static_cast<double>(fadeIn), nonPositional ? 1.0 : 0.0, skipping ? 1.0 : 0.0});
    return true;
  }
  bool FadeOutSound(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                    YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle*,
                    YORB::Ulka::Engine::Cut::Plugins::ResourceNode*, std::int32_t fadeOut,
                    bool skipping) override {
    Add("FadeOutSound", {static_cast<double>(fadeOut), skipping ? 1.0 : 0.0});
    return true;
  }
  void NotifySoundNotFound(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                           const std::uint8_t* key, std::intptr_t, bool skipping) override {
    Add("NotifySoundNotFound", {skipping ? 1.0 : 0.0}, Name16(key));
  }
  void SetSoundPosition(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                        YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle*, const V& position) override {
    Add("SetSoundPosition", Of(position));
  }
  void SetSoundVolume(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                      YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle*, float volume,
                      std::int32_t fade) override {
    Add("SetSoundVolume", {volume, static_cast<double>(fade)});
  }
  void SetSoundParameter(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                         YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle*, float value,
                         std::int32_t fade) override {
    Add("SetSoundParameter", {value, static_cast<double>(fade)});
  }
  bool CanPlayWhileSkipping(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                            YORB::Ulka::Engine::Cut::Plugins::ResourceNode*) override {
    return true;
  }
  void NotifySound2(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, std::int32_t fade,
                    std::int32_t flag, std::int32_t number) override {
    Add("NotifySound2", {static_cast<double>(fade), static_cast<double>(flag), static_cast<double>(number)});
  }
  void NotifySound3(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, std::int32_t fade,
                    std::int32_t count, const std::uint8_t (*)[16]) override {
    Add("NotifySound3", {static_cast<double>(fade), static_cast<double>(count)});
  }
  void NotifySound4(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*, float volume,
                    std::int32_t duration, std::int32_t flag, std::int32_t number) override {
    Add("NotifySound4",
        {volume, static_cast<double>(duration), static_cast<double>(flag), static_cast<double>(number)});
  }

  bool IsSoundPlaying(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ICutSceneObject*,
                      const YORB::Ulka::Engine::Cut::Plugins::CutSoundHandle* controller) override {
    Add("IsSoundPlaying");
    return controller != nullptr && controller->IsValid() && soundPlaying;
  }

  // ICutCharacterListener
  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* FindActorResource(
      IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ResourceReference*, const std::uint8_t* name,
      const std::uint32_t*) override {
    Add("FindActorResource", {}, Name16(name));
    auto it = resources.find(Name16(name));
    return it != resources.end() ? it->second : nullptr;
  }
  void AttachObject(IClip*, Actor*, Actor*, std::int32_t joint, const V& position,
                    const V& rotation) override {
    std::vector<double> n{static_cast<double>(joint)};
    Append(n, position);
    Append(n, rotation);
    Add("AttachObject", n);
  }
  bool DetachObject(IClip*, Actor*) override {
    Add("DetachObject");
    return true;
  }
  bool BindProxyActor(IClip*, Actor*) override {
    Add("BindProxyActor");
    return true;
  }
  bool AddBoundProxyActor(IClip*, Actor*) override {
    Add("AddBoundProxyActor");
    return true;
  }
  bool RegisterMccListener(IClip*, Actor*) override {
    Add("RegisterMccListener");
    return true;
  }
  bool ReleaseActorObject(IClip*, Actor*) override {
    Add("ReleaseActorObject");
    return true;
  }
  bool IsObjectShown(IClip*, Actor* actor) override { return State(actor).shown; }
  bool ShowObject(IClip*, Actor* actor, bool show) override {
    Add("ShowObject", {show ? 1.0 : 0.0});
    State(actor).shown = show;
    return true;
  }
  bool ShowObjectTree(IClip*, Actor*, YORB::Ulka::Engine::Cut::Scheduler::ActorContainer*,
                      bool show) override {
    Add("ShowObjectTree", {show ? 1.0 : 0.0});
    return true;
  }
  bool IsModelShown(IClip*, Actor* actor) override { return State(actor).shown; }
  void ShowModel(IClip*, Actor*, bool show) override { Add("ShowModel", {show ? 1.0 : 0.0}); }
  V* GetTranslation(V* out, IClip*, Actor* actor) override {
    *out = hasObject ? State(actor).translation : V{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
  }
  bool SetTranslation(IClip*, Actor* actor, const V& t, bool flag) override {
    std::vector<double> n = Of(t);
    n.push_back(flag ? 1.0 : 0.0);
    Add("SetTranslation", n);
    State(actor).translation = t;
    return true;
  }
  V* GetRotation(V* out, IClip*, Actor* actor) override {
    *out = hasObject ? State(actor).rotation : V{0.0f, 0.0f, 0.0f, 1.0f};
    return out;
  }
  bool SetRotation(IClip*, Actor* actor, const V& r) override {
    Add("SetRotation", Of(r));
    State(actor).rotation = r;
    return true;
  }
  V* GetScale(V* out, IClip*, Actor* actor) override {
    *out = hasObject ? State(actor).scale : V{1.0f, 1.0f, 1.0f, 1.0f};
    return out;
  }
  bool SetScale(IClip*, Actor* actor, const V& s) override {
    Add("SetScale", Of(s));
    State(actor).scale = s;
    return true;
  }
  void ComposeTransform(IClip*, Actor*, const V& baseRotation, const V& basePosition, const V& scale,
                        V& rotation, V& translation) override {
    std::vector<double> n = Of(baseRotation, basePosition, scale);
    Append(n, rotation);
    Append(n, translation);
    Add("ComposeTransform", n);
  }
  bool IsCharacterReady(IClip*, Actor*) override { return true; }
  void SetFootSound(IClip*, Actor*, bool on) override { Add("SetFootSound", {on ? 1.0 : 0.0}); }
  std::int32_t GetJointIndexEx(IClip* clip, Actor* actor, const char* joint, void*) override {
    return GetJointIndex(clip, actor, joint);
  }
  std::uint32_t GetModelValue(IClip*, Actor*) override { return 0; }
  void SetModelValue(IClip*, Actor*, std::uint32_t value) override {
    Add("SetModelValue", {static_cast<double>(value)});
  }
  void AddModelLights(IClip*, Actor*, void*) override { Add("AddModelLights"); }
  void RemoveModelLights(IClip*, Actor*, void*) override { Add("RemoveModelLights"); }
  void* SetShadowSwitch1(IClip*, Actor*, bool on) override {
    Add("SetShadowSwitch1", {on ? 1.0 : 0.0});
    return nullptr;
  }
  void* SetShadowSwitch2(IClip*, Actor*, bool on) override {
    Add("SetShadowSwitch2", {on ? 1.0 : 0.0});
    return nullptr;
  }
  void* SetShadowSwitch3(IClip*, Actor*, bool on) override {
    Add("SetShadowSwitch3", {on ? 1.0 : 0.0});
    return nullptr;
  }
  void* SetShadowSwitch4(IClip*, Actor*, bool on) override {
    Add("SetShadowSwitch4", {on ? 1.0 : 0.0});
    return nullptr;
  }
  void FadeInPhysicsEntry(IClip*, Actor*, const char* entry, std::int32_t ticks) override {
    Add("FadeInPhysicsEntry", {static_cast<double>(ticks)}, Text(entry));
  }
  void FadeOutPhysicsEntry(IClip*, Actor*, const char* entry, std::int32_t ticks) override {
    Add("FadeOutPhysicsEntry", {static_cast<double>(ticks)}, Text(entry));
  }
  void FadePhysicsEntry(IClip*, Actor*, const char* entry, std::uint8_t on, std::int32_t ticks,
                        std::int32_t curve, std::int32_t) override {
    Add("FadePhysicsEntry", {static_cast<double>(on), static_cast<double>(ticks), static_cast<double>(curve)},
        Text(entry));
  }
  void FadePhysicsEntries(IClip*, Actor*, const char* prefix, std::uint8_t on, std::int32_t ticks,
                          std::int32_t curve, std::int32_t) override {
    Add("FadePhysicsEntries",
        {static_cast<double>(on), static_cast<double>(ticks), static_cast<double>(curve)}, Text(prefix));
  }
  void BlendPhysicsEntry(IClip*, Actor*, const char* entry, std::uint8_t on, std::int32_t ticks,
                         std::int32_t curve, std::int32_t) override {
    Add("BlendPhysicsEntry",
        {static_cast<double>(on), static_cast<double>(ticks), static_cast<double>(curve)}, Text(entry));
  }
  void PausePhysicsEntry(IClip*, Actor*, const char* entry, std::uint8_t pause, std::int32_t) override {
    Add("PausePhysicsEntry", {static_cast<double>(pause)}, Text(entry));
  }
  void ResetPhysics(IClip*, Actor*, const char* entry, std::int32_t ticks) override {
    Add("ResetPhysics", {static_cast<double>(ticks)}, Text(entry));
  }
  void SetIKTarget(IClip*, Actor*, Actor*, const YORB::Ulka::Engine::Cut::Plugins::IKTargetRecord& record,
                   const M&) override {
    std::vector<double> n{record.weight, static_cast<double>(record.chain), static_cast<double>(record.kind)};
    Append(n, record.position);
    Add("SetIKTarget", n);
  }
  void SetIKTargetAlias(IClip*, Actor*, Actor*,
                        const YORB::Ulka::Engine::Cut::Plugins::IKTargetRecord& record, const M&) override {
    std::vector<double> n{record.weight, static_cast<double>(record.chain), static_cast<double>(record.kind)};
    Append(n, record.position);
    Add("SetIKTargetAlias", n);
  }
  void EndIKTarget(IClip*, Actor*, const YORB::Ulka::Engine::Cut::Plugins::IKTargetRecord&) override {
    Add("EndIKTarget");
  }
  void SetIKTargetLimit(IClip*, Actor*, const YORB::Ulka::Engine::Cut::Plugins::IKLimitRecord& record,
                        std::int32_t count,
                        const YORB::Ulka::Engine::Cut::Plugins::IKLimitElement*) override {
    std::vector<double> n{static_cast<double>(count)};
    for (float a : record.angles) n.push_back(a);
    Add("SetIKTargetLimit", n, Text(record.controller) + "/" + Text(record.joint));
  }
  std::int32_t GetPhysicsEntryIndex(IClip*, Actor*, const char*) override { return -1; }
  std::int32_t GetJointIndex(IClip*, Actor*, const char* joint) override {
    auto it = joints.find(Text(joint));
    return it != joints.end() ? it->second : -1;
  }
  bool GetJointMatrix(IClip*, Actor*, std::int32_t joint, M& out) override {
    Add("GetJointMatrix", {static_cast<double>(joint)});
    out = jointMatrix;
    return true;
  }

  // ICutPackListener
  bool LoadPackEx(IClip*, Actor*, Reference*, const std::uint8_t*, const char* pack,
                  std::uintptr_t) override {
    Add("LoadPackEx", {}, Text(pack));
    return true;
  }
  bool LoadPack(IClip*, Actor*, Reference*, const char* pack, std::uintptr_t) override {
    Add("LoadPack", {}, Text(pack));
    return true;
  }
  bool IsPackLoadedEx(IClip*, Actor*, Reference*, const std::uint8_t*, const char* pack,
                      std::uintptr_t) override {
    Add("IsPackLoadedEx", {}, Text(pack));
    return packLoaded;
  }
  bool IsPackLoaded(IClip*, Actor*, Reference*, const char* pack, std::uintptr_t) override {
    Add("IsPackLoaded", {}, Text(pack));
    return packLoaded;
  }
  bool UnloadPackEx(IClip*, Actor*, Reference*, const std::uint8_t*, const char* pack,
                    std::uintptr_t) override {
    Add("UnloadPackEx", {}, Text(pack));
    return true;
  }
  bool UnloadPack(IClip*, Actor*, Reference*, const char* pack, std::uintptr_t) override {
    Add("UnloadPack", {}, Text(pack));
    return true;
  }
  bool packLoaded = true;

  // ICutMotionListener
  bool AttachMotion(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    Add("AttachMotion");
    return true;
  }
  std::intptr_t PlayMotion(IClip*, Actor*, std::int32_t motion, std::int32_t value) override {
    Add("PlayMotion", {static_cast<double>(motion), static_cast<double>(value)});
    return 0;
  }
  std::intptr_t PlayMotionEx(IClip*, Actor*, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                             std::int32_t e) override {
    Add("PlayMotionEx", {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c),
                         static_cast<double>(d), static_cast<double>(e)});
    return 0;
  }
  std::intptr_t SetMotionPlayerValue(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SubScheduler*,
                                     std::int32_t value) override {
    Add("SetMotionPlayerValue", {static_cast<double>(value)});
    return 0;
  }
  std::intptr_t GetMotionPlayerState(IClip*, Actor*,
                                     YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    return 0;
  }
  std::int32_t GetMotionPlayerFrame(IClip*, Actor*,
                                    YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    return 0;
  }
  std::int32_t ResetMotionChannels(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    Add("ResetMotionChannels");
    return 0;
  }
  Actor* MarkMotionRoot(IClip*, Actor* actor, YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    Add("MarkMotionRoot");
    return actor;
  }
  std::intptr_t ApplyMotionChannels(IClip*, Actor*,
                                    YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    Add("ApplyMotionChannels");
    return 0;
  }
  bool DetachMotion(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::SubScheduler*) override {
    Add("DetachMotion");
    return true;
  }
  std::intptr_t SetRootMotionMode(IClip*, Actor*, std::int32_t mode) override {
    Add("SetRootMotionMode", {static_cast<double>(mode)});
    return 0;
  }
  std::int32_t AddMotion(IClip*, Actor*, YORB::Ulka::Engine::Cut::Plugins::ResourceNode*) override {
    Add("AddMotion");
    return 0;
  }
  std::intptr_t PlayMotionIfBound(IClip*, Actor*, std::int32_t motion, std::int32_t value) override {
    Add("PlayMotionIfBound", {static_cast<double>(motion), static_cast<double>(value)});
    return 0;
  }
  std::intptr_t RemoveMotion(IClip*, Actor*, std::int32_t motion) override {
    Add("RemoveMotion", {static_cast<double>(motion)});
    return 0;
  }

  // ICutResourceListener
  void RequestResource(IClip*, Actor*, Reference*, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                       std::intptr_t d) override {
    Add("RequestResource",
        {static_cast<double>(a), static_cast<double>(b), static_cast<double>(c), static_cast<double>(d)});
  }
  std::intptr_t ReleaseResource(IClip*, Actor*, Reference*, std::intptr_t value) override {
    Add("ReleaseResource", {static_cast<double>(value)});
    return 0;
  }
  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* FindResource(IClip*, Actor*, Reference*,
                                                               const std::uint8_t* name,
                                                               const std::uint32_t*) override {
    Add("FindResource", {}, Name16(name));
    auto it = resources.find(Name16(name));
    return it != resources.end() ? it->second : nullptr;
  }
  YORB::Ulka::Engine::Cut::Plugins::ResourceNode* FindResourceForClip(IClip* clip, Actor* actor,
                                                                      Reference* reference,
                                                                      const std::uint8_t* name,
                                                                      const std::uint32_t* type) override {
    return FindResource(clip, actor, reference, name, type);
  }
  bool CheckMessage(IClip*, Actor*, const char* text, std::int32_t value, std::int32_t message) override {
    Add("CheckMessage", {static_cast<double>(value), static_cast<double>(message)}, Text(text));
    return (message & 1) != 0;
  }
};

// A holder over the recording listeners; a test may clear any field.
class RecordingHolder : public YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder {
 public:
  explicit RecordingHolder(RecordingListeners& l) {
    bg = &l;
    camera = &l;
    drawEnv = &l;
    effect = &l;
    lightEnv = &l;
    light = &l;
    postEffect = &l;
    schedule = &l;
    sound = &l;
    character = &l;
    motion = &l;
    pack = &l;
    resource = &l;
  }
};

// A test clip kind that runs for the length its record gives (int32 ticks
// after the header) and does nothing else: a clip other clips can wait for.
struct SPAN_CLIP_DATA {
  std::uint8_t bytes[20];
};
class SpanClip : public YORB::Ulka::Engine::Cut::Scheduler::BaseClipImpl<SPAN_CLIP_DATA> {
 public:
  static constexpr const char* kName = "SpanClip";
  using BaseClipImpl::BaseClipImpl;
  std::int32_t GetEndFrame() const override {
    return GetStartFrame() + YORB::Ulka::Engine::Cut::Scheduler::CutData::I32(data_ + 16);
  }
  static void Register(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory& registry) {
    registry.Regist(kName, &YORB::Ulka::Engine::Cut::Scheduler::CreateClip<SpanClip>);
  }
};
inline CutDataFiles::Clip SpanRecord(std::uint8_t clipClass, std::int32_t start, std::int32_t length) {
  CutDataFiles::Clip clip;
  clip.clipClass = clipClass;
  clip.start = start;
  for (int i = 0; i < 4; ++i)
    clip.record.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(length) >> (8 * i)));
  return clip;
}

// The actor kind "SceneActor": an actor bound to a scene object (one
// stand-in object for every such actor), so that clips that need a bound
// actor act on it.
inline YORB::Ulka::Engine::Fw::SceneObject::Actor*& SceneObjectStandIn() {
  static YORB::Ulka::Engine::Fw::SceneObject::Actor* object = nullptr;
  return object;
}
class SceneActor : public YORB::Ulka::Engine::Cut::Scheduler::CommonActor {
 public:
  using CommonActor::CommonActor;
  YORB::Ulka::Engine::Cut::Scheduler::SceneObject* GetSceneObject() const override {
    return SceneObjectStandIn();
  }
};

// Registers clip kinds with the player's registry.
using Registration = void (*)(YORB::Ulka::Engine::Cut::Scheduler::ClipFactory&);

// Actor kinds of every harness cut: 0 "CommonActor", 1 "ProxyActor", 2
// "SceneActor"; actors 0 "hero" (common), 1 "proxy" (proxy) and 2 "mover"
// (bound to a scene object).
constexpr std::uint8_t kCommonActor = 0;
constexpr std::uint8_t kProxyActor = 1;
constexpr std::uint8_t kBoundActor = 2;
inline CutDataFiles::CutFileWriter OneClipCut(const std::string& clipClass, std::uint8_t version,
                                              const Bytes& record,
                                              std::uint32_t blockLength = 10 * kFrameTicks,
                                              std::int32_t start = 0, std::uint8_t actor = 0) {
  CutDataFiles::CutFileWriter writer;
  writer.actorKinds = {{"CommonActor", 0}, {"ProxyActor", 0}, {"SceneActor", 0}};
  writer.clipClasses = {{clipClass, version}};
  writer.writeTracks = false;
  writer.writePacks = false;
  writer.actors = {{0, 0, "hero", 0, 0, 0, 0, {}},
                   {1, 0, "proxy", 2, 0, 0, 77, Bytes(8, 0)},
                   {2, 0, "mover", 0, 0, 0, 0, {}}};
  CutDataFiles::Block block;
  block.name = "only";
  block.length = blockLength;
  block.flags = 1;  // the end block
  CutDataFiles::Clip clip;
  clip.clipClass = 0;
  clip.actor = actor;
  clip.start = start;
  clip.record = record;
  block.clips = {clip};
  writer.blocks = {block};
  writer.instances = {CutDataFiles::BlockInstance{}};
  return writer;
}

class ClipHarnessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listeners.Reset();
    player_ = std::make_unique<YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer>();
    ASSERT_TRUE(player_->Initialize(HarnessWorld(), 0));
    frameRate_.SetFrameRate(kRate);
    player_->SetFrameRateSource(&frameRate_);
    standIn_ = std::make_unique<YORB::Ulka::Engine::Fw::SceneObject::Actor>("stand-in", 1, nullptr);
    SceneObjectStandIn() = standIn_.get();
    player_->GetActorFactory()->Regist("SceneActor",
                                       &YORB::Ulka::Engine::Cut::Scheduler::CreateActor<SceneActor>);
    auto* holders = new YORB::Ulka::Engine::Cut::Scheduler::ClipListenerHolderContainer();
    holders->SetDefault(MakeHolder());
    player_->SetClipListenerHolderContainer(holders);
  }
  void TearDown() override {
    for (int i = 0; i < player_->GetCutSceneObjectCount(); ++i) {
      if (YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut = player_->GetCutSceneObject(i))
        cut->ClearListeners();
    }
    player_->Finalize();
    player_.reset();
    SceneObjectStandIn() = nullptr;
    standIn_.reset();
  }

  // The world the clips' schedulers answer (the scheduler parameter's);
  // none unless a fixture plays in a scene world.
  virtual YORB::Ulka::Engine::Fw::SceneObject::IWorld* HarnessWorld() { return nullptr; }
  // The holder every clip gets (the container takes the one reference); by
  // default one over the recording listeners.
  virtual YORB::Ulka::Engine::Cut::Plugins::ClipListenerHolder* MakeHolder() {
    holder_ = new RecordingHolder(listeners);
    return holder_;
  }

  void Register(Registration registration) { registration(*player_->GetClipFactory()); }
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer& Player() { return *player_; }
  // The recording holder the clips get (its fields may be cleared before
  // Start); only for fixtures that keep the default MakeHolder.
  RecordingHolder& Holder() { return *holder_; }
  // The parameter record the cut's schedule hands to its clips (the
  // register file's parameter slot); null clears it.
  void SetScheduleParameter(YORB::Ulka::Engine::Cut::Scheduler::IScheduleParameter* record) {
    if (GetScheduler() != nullptr) GetScheduler()->GetRegisters().SetParameter(record);
  }

  // Writes the cut and creates it; the clips have not run yet.
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* Start(const CutDataFiles::CutFileWriter& writer) {
    bytes_.push_back(writer.Build());
    YORB::Ulka::Engine::Cut::Scheduler::CutSceneResourceNodeFactory factory;
    YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node = nullptr;
    EXPECT_TRUE(factory.Create(&node, YORB::Ulka::Engine::Cut::Scheduler::kTypeCutScene, "cut",
                               bytes_.back().data(), static_cast<std::uint32_t>(bytes_.back().size()),
                               nullptr));
    nodes_.emplace_back(dynamic_cast<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode*>(node));
    cut_ = player_->CreateCutSceneObject(nodes_.back().Get(), 1);
    EXPECT_NE(cut_, nullptr);
    if (cut_ != nullptr) cut_->Play();
    return cut_;
  }
  // One player update of one frame; calls made in it carry its number (1 on).
  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++listeners.frame;
      std::int64_t ticks = kFrameTicks;
      player_->Update(YORB::Ulka::Engine::Common::FrameTicks(ticks));
    }
  }
  YORB::Ulka::Engine::Cut::Scheduler::Scheduler* GetScheduler() const {
    return cut_ != nullptr ? cut_->GetScheduler() : nullptr;
  }
  YORB::Ulka::Engine::Cut::Scheduler::ClipBase* GetClip(int index = 0) const {
    return GetScheduler() != nullptr ? GetScheduler()->GetClip(index) : nullptr;
  }

  RecordingListeners listeners;

 private:
  YORB::Ulka::Engine::Cut::Scheduler::FixedFrameRate frameRate_;
  std::unique_ptr<YORB::Ulka::Engine::Fw::SceneObject::Actor> standIn_;
  std::unique_ptr<YORB::Ulka::Engine::Cut::CutScenePlayer::CutScenePlayer> player_;
  RecordingHolder* holder_ = nullptr;
  std::vector<Bytes> bytes_;
  std::vector<Held<YORB::Ulka::Engine::Cut::Scheduler::CutDataResourceNode>> nodes_;
  YORB::Ulka::Engine::Cut::CutScenePlayer::CutSceneObject* cut_ = nullptr;
};

// Expects the numbers of a call to be the given ones (to a float's precision).
inline void ExpectNumbers(const Call& call, const std::vector<double>& expected, double tolerance = 1e-4) {
  ASSERT_EQ(call.numbers.size(), expected.size()) << call;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(call.numbers[i], expected[i], tolerance * std::max(1.0, std::fabs(expected[i])))
        << call << " number " << i;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness
