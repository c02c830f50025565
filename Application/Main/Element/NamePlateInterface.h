#pragma once

// The name plate over a character as its element and the character scripts
// use it: two labels, four icons, a gauge, its visibility, the attach point
// it follows and the attachment once the character's model is ready.

#include <cstdint>
#include <string_view>

#include "Component/source/Tovi/Media/Color.h"

namespace Application::Main::Element {

class NamePlateInterface {
 public:
  virtual ~NamePlateInterface() = default;
  virtual void SetLabelText(std::int32_t label, std::string_view text) = 0;
  virtual void SetLabelColor(std::int32_t label, float red, float green, float blue, float alpha) = 0;
  virtual Tovi::Media::Color GetLabelColor(std::int32_t label) const = 0;
  virtual void SetIcon(std::int32_t icon, std::int32_t position, std::int32_t iconId) = 0;
  virtual void SetGauge(std::uint32_t gauge, std::int32_t value) = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetAttachName(std::string_view name) = 0;
  virtual void Attach() = 0;
};

}  // namespace Application::Main::Element
