#pragma once

#include "Component/source/Tovi/Object.h"

namespace Tovi {

// The host's attribute state at the end of a laid-out line (colour, style
// of the host's own text markup). The toolkit only keeps, moves and passes
// it on, owned through an AutoPtr<FontAttribute>, and deletes it through
// this base.
class FontAttribute : public Object {
 public:
  FontAttribute() { BuildTypePath<FontAttribute>("FontAttribute"); }
};

}  // namespace Tovi
