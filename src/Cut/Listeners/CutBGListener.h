#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Listeners/ListenerServices.h"
#include "src/Cut/Plugins/Listeners/ICutBGListener.h"

namespace YORB::Ulka::Engine::Cut::Listeners {

using Plugins::IClip;
using Plugins::IScheduleActor;

// The engine's background listener over the layout system's block objects.
class CutBGListener : public Plugins::ICutBGListener, public Common::CutSceneMemoryObject {
 public:
  // A background action starts from its beginning and loops for ever.
  static constexpr std::int32_t kStartPosition = 0;
  static constexpr std::int32_t kLoopForever = -1;
  // Block names compare on at most this many bytes.
  static constexpr std::size_t kBlockNameSize = 16;

  explicit CutBGListener(IBGLayoutServices* layout = nullptr) : layout_(layout) {}
  void SetServices(IBGLayoutServices* layout) { layout_ = layout; }

  BGObjectHandle* GetBGObject(IClip* clip, IScheduleActor* actor, const char* blockName,
                              std::uint32_t objectId) override;
  void PlayBGAction(IClip* clip, IScheduleActor* actor, BGObjectHandle* object) override;
  void StopBGAction(IClip* clip, IScheduleActor* actor, BGObjectHandle* object) override;
  bool QueryBGAction(IClip*, std::intptr_t) override { return false; }
  void NotifyBGAction(IClip*, std::intptr_t, std::intptr_t) override {}
  void GetBGTransform(IClip* clip, IScheduleActor* actor, const char* blockName, const char* objectName,
                      Math::Vector& translation, Math::Vector& rotation, Math::Vector& scale) override;

 private:
  IBGLayoutServices* layout_;
};

}  // namespace YORB::Ulka::Engine::Cut::Listeners
