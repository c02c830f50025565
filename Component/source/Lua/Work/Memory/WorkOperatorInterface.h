#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/LgeBase.h"

namespace Component::Lua::GameEngine {

// The face of a control's work memory that the work holders, the group's
// shared work and the client reach without knowing the container kinds.
class WorkOperatorInterface : public LgeBase {
 public:
  WorkOperatorInterface() = default;
  WorkOperatorInterface(const WorkOperatorInterface&) = delete;
  WorkOperatorInterface& operator=(const WorkOperatorInterface&) = delete;
  virtual ~WorkOperatorInterface() = default;

  // Runs and drops every binding, then destroys every container.
  virtual void Release() = 0;
  virtual std::int32_t ChangeListenerCall1(std::int32_t a, std::int32_t b) = 0;
  // Copies the whole save area to the start of buffer after zeroing size
  // bytes of it; answers size, or 0 (buffer untouched) for an empty area.
  virtual std::uint32_t GetSaveData(std::uint8_t* buffer, std::uint32_t size) = 0;
  virtual std::int32_t ChangeListenerCall2(std::int32_t a, std::int32_t b) = 0;
  // Parses the key text as a work update request and passes it on; 0 without
  // a listener or for a text that is not a request.
  virtual std::int32_t ChangeListenerCall3(std::int32_t a, const std::uint8_t* keyText,
                                           std::uint32_t keyLength, std::int32_t c, std::int32_t d) = 0;
  virtual bool SaveEquals(WorkOperatorInterface* other) = 0;
  virtual void CopySaveFrom(WorkOperatorInterface* other) = 0;
  virtual void CopySaveOut(std::vector<std::uint8_t>& out) = 0;
  virtual void CopySaveIn(const std::vector<std::uint8_t>& in) = 0;
  virtual void CopySyncIn(const std::vector<std::uint8_t>& in) = 0;
};

}  // namespace Component::Lua::GameEngine
