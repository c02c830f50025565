#include "Application/Main/Menu/Common/PhasePatchManager.h"

#include <cstdio>

#include "Application/Main/Element/TalmereElementContainer.h"

namespace Application::Main::Menu::Common {

namespace {

class StandInPatchMenu : public PatchScreen {
 public:
  explicit StandInPatchMenu(Element::TalmereElementContainer& container) {
    std::fprintf(stderr, "patch phase: no patcher is built into this program; ending\n");
    container.RequestExit();
  }
};

class StandInPatchScreens : public PatchScreenMaker {
 public:
  std::unique_ptr<PatchScreen> MakeBackground(Element::TalmereElementContainer& /*container*/) override {
    return nullptr;
  }
  std::unique_ptr<PatchScreen> MakePatchMenu(Element::TalmereElementContainer& container,
                                             PhasePatchManager& /*owner*/) override {
    return std::make_unique<StandInPatchMenu>(container);
  }
};

}  // namespace

PatchScreenMaker& GetStandInPatchScreens() {
  static StandInPatchScreens maker;
  return maker;
}

PhasePatchManager::PhasePatchManager(Element::TalmereElementContainer& container, PatchScreenMaker& maker)
    : PhaseManager(container), ErrorBase(&container) {
  background_ = maker.MakeBackground(container);
  menu_ = maker.MakePatchMenu(container, *this);
}

PhasePatchManager::~PhasePatchManager() {
  background_.reset();
  menu_.reset();
}

}  // namespace Application::Main::Menu::Common
