#include "src/Lay/Library/MotionUtils.h"

#include <cstring>

#include "src/Dw/Animation/AnimationResourceNode.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Lay/Interfaces/ILayoutWorld.h"
#include "src/Lay/Interfaces/LayoutGlobals.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils {

namespace {
constexpr std::size_t kNameSize = 16;

// The container's key of a motion resource: its name cut to 16 characters.
std::int32_t Find(const IMotionContainer* container, ResourceNode* resource) {
  if (container == nullptr || resource == nullptr) return -1;
  char name[kNameSize + 1] = {};
  if (const char* full = resource->GetName()) std::strncpy(name, full, kNameSize);
  return container->FindMotion(Dw::Animation::kTypeAnimation, name);
}
}  // namespace

std::int32_t PlayMotion(const PlayMotionRequest& request, PlayMotionInfo_* info) {
  IMotionContainer* container = request.container;
  if (container == nullptr || request.resource == nullptr) return -1;
  std::int32_t index = Find(container, request.resource);
  if (index < 0) index = container->AddMotion(request.resource);
  if (index < 0) return -1;
  if (request.loopEnabled) container->SetLoop(index, request.loopValue);
  if (request.options[0] != 0) container->SetSecondSetting(index, request.options[1]);
  container->SetPosition(index, request.options[3] != 0 ? -1.0f : 0.0f);
  container->SetSpeed(index, request.options[2] != 0 ? 0.0f : 1.0f);
  if (info != nullptr) {
    info->rate = kMotionRate;
    info->motionIndex = index;
  }
  return index;
}

std::int32_t PlayMotionSimple(IMotionContainer* container, ResourceNode* resource, bool loopEnabled,
                              PlayMotionInfo_* info, std::uint32_t loopValue) {
  PlayMotionRequest request;
  request.container = container;
  request.resource = resource;
  request.loopEnabled = loopEnabled;
  request.loopValue = loopValue;
  return PlayMotion(request, info);
}

bool IsMotionPlaying(const IMotionContainer* container, ResourceNode* resource) {
  const std::int32_t index = Find(container, resource);
  return index >= 0 && container->IsPlaying(index);
}

bool StopMotion(IMotionContainer* container, ResourceNode* resource) {
  const std::int32_t index = Find(container, resource);
  if (index < 0) return false;
  container->Stop(index);
  return true;
}

void SyncMotionToGlobalTime(IMotionContainer* container, const PlayMotionInfo_& info,
                            const std::int32_t* offsetFrames, std::int64_t globalTicks) {
  if (container == nullptr || info.motionIndex == -1) return;
  std::int64_t ticks = globalTicks;
  // A rate of 0 would divide by zero: the offset is then left out.
  if (offsetFrames != nullptr && *offsetFrames != 0 && info.rate != 0)
    ticks += static_cast<std::int64_t>(*offsetFrames) * kTicksPerSecond / info.rate;
  container->SetPosition(info.motionIndex,
                         static_cast<float>(static_cast<double>(info.rate) * static_cast<double>(ticks) /
                                            static_cast<double>(kTicksPerSecond)));
}

void SyncMotionToGlobalTime(IMotionContainer* container, const PlayMotionInfo_& info,
                            const std::int32_t* offsetFrames) {
  std::int32_t time = 0;
  if (const Layout::ILayoutWorld* world = API::GetLayoutWorld())
    time = static_cast<std::int32_t>(world->GetGlobalTime().GetTicks());
  SyncMotionToGlobalTime(container, info, offsetFrames, time);
}

void ReleaseGlobalTimeMotion(PlayMotionInfo_& info, IMotionContainer* container) {
  if (info.motionIndex < 0) return;
  if (container != nullptr) container->RemoveMotion(info.motionIndex);
  info.motionIndex = -1;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Display::MotionUtils
