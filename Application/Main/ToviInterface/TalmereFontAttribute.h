#pragma once

#include "Application/Main/ToviInterface/FontDrawParameters.h"
#include "Component/source/Tovi/FontAttribute.h"

namespace Application::Main::ToviInterface {

// The drawing parameters a laid-out line carries to the drawing context.
class TalmereFontAttribute : public ::Tovi::FontAttribute {
 public:
  TalmereFontAttribute() { BuildTypePath<TalmereFontAttribute>("TalmereFontAttribute"); }
  explicit TalmereFontAttribute(const FontDrawParameters& parameters) : TalmereFontAttribute() {
    this->parameters = parameters;
  }

  FontDrawParameters parameters;
};

}  // namespace Application::Main::ToviInterface
