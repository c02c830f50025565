#pragma once

#include <cstdint>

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

  // The attribute a laid-out line of text that starts from this one gets:
  // the same parameters, of the same kind, without the line's own marks.
  virtual TalmereFontAttribute* MakeLineAttribute() const { return new TalmereFontAttribute(parameters); }

  FontDrawParameters parameters;
  // What the line's own text asks of a paced reader (the message log): a
  // wait in milliseconds before what follows, and how many key presses it
  // waits for. Each laid-out line has its own; a copy of the parameters
  // for the next line does not carry them over.
  std::int32_t waitMilliseconds = 0;
  std::int32_t signals = 0;
};

}  // namespace Application::Main::ToviInterface
