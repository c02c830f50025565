#pragma once

#include <cstdint>

#include "src/Fw/Base/SceneObjectInterfaces.h"

namespace YORB::Ulka::Engine::Sd::Layout {

class ListenerManager;

// The sound system's listeners as the framework's camera container drives
// them. Each call takes the facade lock, then works on the given manager, or
// on the facade's own when none is given (nothing happens while the sound
// system has none).
class FwListenerManager final : public Fw::SceneObject::IListenerManager {
 public:
  explicit FwListenerManager(ListenerManager* manager = nullptr) : manager_(manager) {}

  // The id, or 0 when the manager is full or absent.
  std::int32_t CreateListener(std::int32_t kind, std::int32_t id) override;
  void ReleaseListener(std::int32_t listener) override;
  // The listener's priority.
  void Configure(std::int32_t listener, std::int32_t value) override;
  void EnableListener(std::int32_t listener, bool enabled) override;
  // Ignored when the translation holds a NaN.
  void SetListenerMatrix(std::int32_t listener, const Math::Matrix& matrix) override;
  // 1 when an active listener could be resolved.
  std::int32_t Update() override;

 private:
  ListenerManager* Target() const;

  ListenerManager* manager_;
};

}  // namespace YORB::Ulka::Engine::Sd::Layout
