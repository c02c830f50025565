#pragma once

// The layout's sound manager as the layout system and the sound emitters
// call it: sound pages addressed by id, sound-layout objects added from
// emitter records and placed in world space, and a few direct calls of the
// sound facade. Fades and times are milliseconds.

#include <cstdint>

#include "src/Lay/Interfaces/ILayExternalObjectManager.h"
#include "src/Lay/Interfaces/LayoutResourceInterfaces.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Lay::Default::External::Sd {

// Where a sound emitter places its object.
struct LaySoundPlacement {
  std::int32_t pageId = -1;
  Math::Matrix world;
  std::uint32_t fadeInMilliseconds = 0;
};

// What an emitter answers for the sound source its record plays from.
class ILaySoundSource {
 public:
  virtual ~ILaySoundSource() = default;
  // 0 when it has none.
  virtual std::uint64_t GetSoundSourceHandle() const = 0;
};

class ILaySoundManager : public Parvel::External::ILaySoundManager {
 public:
  // The sound created, given its volume and position and started; its
  // handle, 0 without a sound driver.
  virtual std::int32_t PlaySound3D(std::int32_t bank, std::int32_t soundIndex, float volume,
                                   const Math::Vector& position) = 0;
  virtual void StopAllSounds(std::int32_t fadeMilliseconds) = 0;
  virtual void PauseAllSounds(bool pause, std::int32_t fadeMilliseconds) = 0;
  virtual void SetObjectVolume(std::int32_t page, std::int32_t object, float volume,
                               std::int32_t timeMilliseconds) = 0;
  // Two operations that do nothing.
  virtual void ReservedOperation2(std::int32_t, std::int32_t) {}
  virtual void ReservedOperation1(std::int32_t) {}
  // The sound layout's status report, its result passed back.
  virtual std::int32_t SendLayoutStatus() = 0;
  virtual bool CreatePageWithId(std::int32_t id) = 0;
  // A page under the next free id; -1 when none is left.
  virtual std::int32_t CreatePage() = 0;
  // Page 0 (the sound driver's own) is ignored.
  virtual void DestroyPage(std::int32_t id) = 0;
  virtual bool HasPage(std::int32_t id) const = 0;
  // An object of an emitter kind from its record, placed by the placement;
  // the object id, -1 when refused.
  virtual std::int32_t AddLayoutObject(std::uint32_t kind, const LaySoundPlacement& placement,
                                       const ILaySoundSource* source, const std::uint8_t* record) = 0;
  // A sound-layout record (its size from its header) as a new object of the
  // page, faded in over fade when it is not 0; the object id, -1 when refused.
  virtual std::int32_t AddObject(std::int32_t page, const std::uint8_t* record,
                                 std::uint32_t fadeMilliseconds) = 0;
  virtual void RemoveObject(std::int32_t page, std::int32_t object, std::int32_t fadeMilliseconds) = 0;
  virtual void RemoveAllObjects(std::int32_t page) = 0;
  virtual void SetObjectPosition(std::int32_t page, std::int32_t object, const Math::Vector& position) = 0;
  virtual bool HasObject(std::int32_t page, std::int32_t object) const = 0;
  // The sound bank handle of a sound resource; 0 for anything else.
  virtual std::uint64_t GetSourceHandle(Parvel::Layout::ResourceNode* resource) = 0;
  virtual bool IsInvalidHandle(std::uint64_t handle) const = 0;
  virtual std::int32_t ReservedQuery() const { return 0; }
  // The handle kinds 8, 9 and 10 play with.
  virtual std::uint64_t GetDefaultSourceHandle() const = 0;
};

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Sd
