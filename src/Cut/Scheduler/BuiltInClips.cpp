#include "src/Cut/Scheduler/BuiltInClips.h"

#include "src/Cut/Scheduler/IfClip.h"
#include "src/Cut/Scheduler/RegisterClips.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

void RegisterBuiltInClips(ClipFactory& registry) {
  registry.Regist(IfClip::kName, &CreateClip<IfClip>);
}

void RegisterRegisterClips(ClipFactory& registry) {
  registry.Regist(NumberClip::kName, &CreateClip<NumberClip>);
  registry.Regist(StringClip::kName, &CreateClip<StringClip>);
  registry.Regist(CalculateRegisterClip::kName, &CreateClip<CalculateRegisterClip>);
  registry.Regist(GetNumberRegisterClip::kName, &CreateClip<GetNumberRegisterClip>);
  registry.Regist(SetNumberRegisterClip::kName, &CreateClip<SetNumberRegisterClip>);
  registry.Regist(GetStringRegisterClip::kName, &CreateClip<GetStringRegisterClip>);
  registry.Regist(SetStringRegisterClip::kName, &CreateClip<SetStringRegisterClip>);
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
