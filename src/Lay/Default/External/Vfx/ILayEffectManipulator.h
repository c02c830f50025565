#pragma once

// The layout's effect manager, its manipulator factory and the manipulator
// that plays one effect for a layout effect instance. The manipulator also
// answers the effect kind's own form of the same work
// (`Kinds::IKindEffectManipulator`), so that one object serves both callers.

#include <cstdint>

#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Common::ISceneObject {
class IEffect;
}

namespace YORB::Ulka::Engine::Lay::Default::External::Vfx {

class ILayEffectManipulator;

// The three words a manipulator is set up from.
struct LayEffectSetupRecord {
  // The effect resource (a leaf or leaf-instance table node); null refuses.
  Parvel::Layout::ResourceNode* resource = nullptr;
  std::uintptr_t second = 0;
  // The layout whose instances the effect's attachments name.
  Parvel::Layout::ILayoutManager* layout = nullptr;
};

// What the manipulator asks of the effect instance's property that owns it,
// when the property offers it (found by type test on the owner): its local
// transform of the effect, which it combines with the instance's world
// transform and hands back through SetWorldMatrix, and the notice that the
// effect reported an action.
class ILayEffectOwner {
 public:
  virtual ~ILayEffectOwner() = default;
  virtual Math::Matrix GetLocalTransform() const = 0;
  virtual void SetLocalTransform(const Math::Matrix& transform) = 0;
  virtual void OnEffectNotified(ILayEffectManipulator* manipulator) = 0;
};

class ILayEffectManipulator : public Parvel::Layout::Kinds::IKindEffectManipulator {
 public:
  // Pending values.
  static constexpr std::int32_t kNothingPending = 0;
  static constexpr std::int32_t kReplayPending = 2;
  static constexpr std::int32_t kFinishRequested = 3;
  // Start parameter that leaves the effect's start as it is.
  static constexpr std::int32_t kDefaultStart = -1;

  // False for a null resource (nothing changes then).
  virtual bool Setup(const LayEffectSetupRecord& record) = 0;
  virtual void Release() = 0;
  // Restart(start parameter), the kinds' form, answers nothing: without an
  // effect id or an owner it makes nothing.
  virtual bool CreateEffect(bool start, std::int32_t effectId, const Math::Matrix& localTransform,
                            std::int32_t startParameter) = 0;
  // Start(visible, word, parent, value) is the kinds' form.
  using Parvel::Layout::Kinds::IKindEffectManipulator::Start;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual void Replay() = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool HasEffectData() const = 0;
  virtual std::int32_t GetEffectStatus() const = 0;
  virtual void SetWorldMatrix(const Math::Matrix& matrix) = 0;
  virtual void SetPosition(const Math::Vector& position) = 0;
  virtual bool IsEnded() const = 0;
  virtual void SetEffectVector(const Math::Vector& value) = 0;
  virtual void GetEffectVector(Math::Vector& out) const = 0;
  virtual void SetFinishFlags(std::uint32_t flags) = 0;
  virtual void SetEffectValue1(std::int32_t value) = 0;
  virtual void SetEffectValue2(std::int32_t value) = 0;
  virtual void SetEffectValue3(std::int32_t value) = 0;
  virtual void NotifyEffect() = 0;
  virtual Common::ISceneObject::IEffect* GetEffect() const = 0;
  virtual Parvel::Layout::ILayoutInstanceObjectProperty* GetOwner() const = 0;
  // SetOwner(property) is the kinds' form.
  using Parvel::Layout::Kinds::IKindEffectManipulator::SetOwner;
};

class ILayEffectManipulatorFactory {
 public:
  virtual ~ILayEffectManipulatorFactory() = default;
  // Owned by the caller; null when none can be made.
  virtual ILayEffectManipulator* CreateManipulator() = 0;
};

class ILayEffectManager : public Parvel::External::ILayEffectManager,
                          public Parvel::Layout::Kinds::IKindEffectManager {
 public:
  // Owns the factory; the one held before is destroyed unless it is the same.
  virtual void SetManipulatorFactory(ILayEffectManipulatorFactory* factory) = 0;
  virtual ILayEffectManipulatorFactory* GetManipulatorFactory() const = 0;
  // The factory's manipulator (owned by the caller), null without a factory.
  ILayEffectManipulator* CreateManipulator() override = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Vfx
