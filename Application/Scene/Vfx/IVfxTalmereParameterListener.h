#pragma once

#include <cstdint>

namespace Application::Scene::Vfx {

class VfxTalmereParameter;

// Hears an effect parameter record change: the state value (first
// operation) and a further notification of the record's own code.
class IVfxTalmereParameterListener {
 public:
  virtual ~IVfxTalmereParameterListener() = default;
  virtual void OnStateValueChanged(VfxTalmereParameter& parameter, std::uint32_t value) = 0;
  virtual void OnParameterNotified(VfxTalmereParameter& parameter) = 0;
  // The record is being destroyed; its address must not be used afterwards.
  virtual void OnParameterReleased(VfxTalmereParameter& parameter) { (void)parameter; }
};

}  // namespace Application::Scene::Vfx
