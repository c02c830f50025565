#pragma once

// Resource paths compared as the file stand-in opens them: either separator,
// letter case ignored, repeated separators counted once. A request's path and
// the data root it was built under may reach the scene in different spellings
// ("\client\Cut" from the data, "/tmp/data/client/cut" from the resource), and
// they name the same file.

#include <string>
#include <string_view>

namespace Application::Scene {

// '\' becomes '/', runs of separators become one, ASCII letters lower case.
std::string NormaliseResourcePath(std::string_view path);

// True when both paths name the same file under the rule above.
bool SameResourcePath(std::string_view a, std::string_view b);

}  // namespace Application::Scene
