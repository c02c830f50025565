#pragma once

// The phases of the start-up menus: the rating-screen phase owns the rating
// screen and closes it when it ends; the logo phase owns the logo and starts
// it when it becomes current.

#include <cstdint>

#include "Application/Main/Element/MainElement.h"
#include "Application/Main/Menu/Common/Esrb.h"
#include "Application/Main/Menu/Common/YorbLogoMenu.h"

namespace Application::Main::Menu::Common {

class PhaseEsrb : public Element::MainElement::PhaseManager {
 public:
  PhaseEsrb(Element::TalmereElementContainer& container, StartupMenuHost& host);
  // Finishes a screen whose form could not be loaded.
  void Update() override;
  void End() override;
  Esrb& GetMenu() { return menu_; }

 private:
  Esrb menu_;
};

class PhaseLogo : public Element::MainElement::PhaseManager {
 public:
  PhaseLogo(Element::TalmereElementContainer& container, StartupMenuHost& host, std::int32_t openDelay = 0);
  void Start(bool begin) override;
  // Hands over from a logo whose form could not be loaded, once started.
  void Update() override;
  YorbLogoMenu& GetMenu() { return menu_; }

 private:
  YorbLogoMenu menu_;
};

}  // namespace Application::Main::Menu::Common
