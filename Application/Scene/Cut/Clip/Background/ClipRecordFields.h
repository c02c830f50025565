#pragma once

// Reading the fields of a clip record within its size, and the cut's
// strings by index.

#include <cstddef>
#include <cstdint>

#include "src/Cut/Scheduler/Clip.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Scheduler.h"

namespace Application::Scene::Cut::Clip::Fields {

// Text `index` of the cut's string table; null when it names none.
inline const char* StringOf(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter,
                            std::int32_t index) {
  const YORB::Ulka::Engine::Cut::Scheduler::CutSceneResourceData* cut =
      parameter.scheduler != nullptr ? parameter.scheduler->GetCutData() : nullptr;
  return cut != nullptr ? cut->GetString(index) : nullptr;
}

// A field of the record, or `fallback` when the record does not reach it.
template <class T, class Clip>
T Field(const Clip& clip, std::size_t offset, T fallback) {
  T value = fallback;
  clip.ReadField(offset, value);
  return value;
}

}  // namespace Application::Scene::Cut::Clip::Fields
