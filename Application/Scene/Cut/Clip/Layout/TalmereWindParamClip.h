#pragma once

// The program's wind-parameter clip ("WindParamClip" in cuts): the engine's
// clip, its wind sources and draw-environment objects found among the
// layouts of the scene's map (the map and weather lists, which the layout
// clips reach through the map layout actor) rather than in the engine's
// layout world, which holds none of the program's layouts.

#include "src/Lay/CutClips/WindClips.h"

namespace Application::Scene::Cut::Clip {

class TalmereWindParamClip : public YORB::Ulka::Engine::Lay::CutClips::WindParamClip {
 public:
  using WindParamClip::WindParamClip;

 protected:
  // The first wind object (kind 19) instance of that name in the map's layouts.
  WindSource* FindSource(const char* name,
                         const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) const override;
  // The first draw-environment object of the map's layouts whose wind
  // parameter carries the record's name.
  void FindTargets(const YORB::Ulka::Engine::Cut::Scheduler::ClipParameter& parameter) override;
};

}  // namespace Application::Scene::Cut::Clip
