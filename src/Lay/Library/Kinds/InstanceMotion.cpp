#include "src/Lay/Library/Kinds/InstanceMotion.h"

#include "src/Lay/Library/LayoutInstanceObject.h"
#include "src/Lay/Library/MotionUtils.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils {

namespace {

// The motion container of drawable `index` and the motion resource `motionId`
// of a model instance; both null when either is missing.
struct InstanceMotion {
  IMotionContainer* container = nullptr;
  ResourceNode* motion = nullptr;
};

InstanceMotion FindInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                                  std::uint32_t drawableIndex) {
  if (object == nullptr) return {};
  const auto* base = dynamic_cast<const Layout::IBGModelBaseObject*>(object->GetBaseObject());
  if (base == nullptr) return {};
  const std::uint32_t type = base->GetType();
  if (type != Layout::BaseObjectType::kBGChip && type != Layout::BaseObjectType::kBGParts &&
      type != Layout::BaseObjectType::kCharacter)
    return {};
  Layout::ILayoutInstanceObjectProperty* property = object->GetInstanceProperty();
  if (property == nullptr || drawableIndex >= property->GetTypeObjectCount()) return {};
  auto* drawable = dynamic_cast<Layout::Kinds::IKindModelDrawable*>(property->GetTypeObject(drawableIndex));
  IMotionContainer* container = drawable != nullptr ? drawable->GetMotionContainer() : nullptr;
  ResourceNode* motion = motionId < base->GetSubResourceCount() ? base->GetSubResource(motionId) : nullptr;
  if (container == nullptr || motion == nullptr) return {};
  return {container, motion};
}

// Drawable `index` of the instance's property when it is a model drawable.
Layout::Kinds::IKindModelDrawable* FindInstanceDrawable(Layout::ILayoutInstanceObject* object,
                                                        std::uint32_t drawableIndex) {
  Layout::ILayoutInstanceObjectProperty* property =
      object != nullptr ? object->GetInstanceProperty() : nullptr;
  if (property == nullptr || drawableIndex >= property->GetTypeObjectCount()) return nullptr;
  return dynamic_cast<Layout::Kinds::IKindModelDrawable*>(property->GetTypeObject(drawableIndex));
}

constexpr InstanceMotionOptions OptionsOf(InstanceMotionStart start) {
  switch (start) {
    case InstanceMotionStart::kSecondSettingOn:
      return {{1, 1, 0, 0}};
    case InstanceMotionStart::kSecondSettingOff:
      return {{1, 0, 0, 0}};
    case InstanceMotionStart::kPaused:
      return {{1, 0, 1, 0}};
    case InstanceMotionStart::kAtEnd:
      return {{1, 0, 0, 1}};
  }
  return {};
}

}  // namespace

bool IsAnyMotionActive(const Layout::IBGModelBaseObject* base) {
  if (base == nullptr) return false;
  for (std::uint32_t i = 0; i < base->GetSubResourceCount(); ++i)
    if (base->IsGlobalTimeMotion(i)) return true;
  return false;
}

bool PlayInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                        const InstanceMotionOptions* options, std::uint32_t drawableIndex) {
  const InstanceMotion found = FindInstanceMotion(object, motionId, drawableIndex);
  if (found.container == nullptr) return false;
  PlayMotionRequest request;
  request.container = found.container;
  request.resource = found.motion;
  request.loopEnabled = true;
  request.loopValue = kInstanceLoopValue;
  if (options != nullptr)
    for (int i = 0; i < 4; ++i) request.options[i] = options->bytes[i];
  return PlayMotion(request, nullptr) >= 0;
}

bool PlayInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                        InstanceMotionStart start) {
  const InstanceMotionOptions options = OptionsOf(start);
  return PlayInstanceMotion(object, motionId, &options, 0);
}

bool PlayInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId, std::uint8_t option0,
                        std::uint8_t option1) {
  const InstanceMotionOptions options{{option0, option1, 0, 0}};
  return PlayInstanceMotion(object, motionId, &options, 0);
}

bool StopInstanceMotion(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                        std::uint32_t drawableIndex) {
  const InstanceMotion found = FindInstanceMotion(object, motionId, drawableIndex);
  return found.container != nullptr && StopMotion(found.container, found.motion);
}

bool IsInstanceMotionPlaying(Layout::ILayoutInstanceObject* object, std::uint32_t motionId,
                             std::uint32_t drawableIndex) {
  const InstanceMotion found = FindInstanceMotion(object, motionId, drawableIndex);
  return found.container != nullptr && IsMotionPlaying(found.container, found.motion);
}

bool ApplyToInstanceDrawable(Layout::ILayoutInstanceObject* object, std::int32_t a, std::uint32_t b,
                             std::uint32_t drawableIndex) {
  Layout::Kinds::IKindModelDrawable* drawable = FindInstanceDrawable(object, drawableIndex);
  if (drawable == nullptr) return false;
  drawable->StartMotion(a, b);
  return true;
}

bool CallInstanceDrawableMotion(Layout::ILayoutInstanceObject* object, std::uint32_t drawableIndex) {
  Layout::Kinds::IKindModelDrawable* drawable = FindInstanceDrawable(object, drawableIndex);
  if (drawable == nullptr) return false;
  drawable->StopAllMotions();
  return true;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils
