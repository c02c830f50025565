#pragma once

// The patch phase: holds the patch screen's background and the patch menu,
// which run the patching and end the program when it is done. Until the
// patch screens exist here a stand-in menu reports that no patcher is built
// and ends the program at once, as a finished patch sequence does.

#include <memory>

#include "Application/Main/Element/ErrorBase.h"
#include "Application/Main/Element/MainElement.h"

namespace Application::Main::Menu::Common {

class PhasePatchManager;

// One of the two patch screens as the phase owns it.
class PatchScreen {
 public:
  virtual ~PatchScreen() = default;
};

// Makes the patch screens.
class PatchScreenMaker {
 public:
  virtual ~PatchScreenMaker() = default;
  virtual std::unique_ptr<PatchScreen> MakeBackground(Element::TalmereElementContainer& container) = 0;
  virtual std::unique_ptr<PatchScreen> MakePatchMenu(Element::TalmereElementContainer& container,
                                                     PhasePatchManager& owner) = 0;
};

// The stand-in: no background; a menu that says once that no patcher is
// built and asks the program to end.
PatchScreenMaker& GetStandInPatchScreens();

class PhasePatchManager : public Element::MainElement::PhaseManager, public Element::ErrorBase {
 public:
  PhasePatchManager(Element::TalmereElementContainer& container, PatchScreenMaker& maker);
  ~PhasePatchManager() override;

  PatchScreen* GetBackground() const { return background_.get(); }
  PatchScreen* GetPatchMenu() const { return menu_.get(); }

 private:
  std::unique_ptr<PatchScreen> background_;
  std::unique_ptr<PatchScreen> menu_;
};

}  // namespace Application::Main::Menu::Common
