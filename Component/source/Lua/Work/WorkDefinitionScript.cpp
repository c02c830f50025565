#include "Component/source/Lua/Work/WorkDefinitionScript.h"

#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkObject.h"

namespace Component::Lua::GameEngine::Work {

void ComposeWorkDefinition(const WorkHolder& holder, const std::vector<InternedString>& rootFirst,
                           const std::vector<std::uint16_t>& loopIntervals, std::string& out) {
  constexpr std::uint16_t kIntervalBits = 0x7FFF;
  const std::string actor = "actor";
  out += std::string("function ") + kDefineWorkFunction + "(actor,firstLoad)\n";
  if (!loopIntervals.empty()) {
    out += "if firstLoad then\n__lge_setLoopInterval(actor";
    for (std::uint16_t interval : loopIntervals) out += "," + std::to_string(interval & kIntervalBits);
    out += ")\nend\n";
  }
  for (const InternedString& className : rootFirst) {
    const auto* object = dynamic_cast<const WorkObject*>(holder.FindWorkObject(className));
    if (object == nullptr) continue;
    const std::string prefix = actor + "." + object->GetWorkName().GetString().GetBuffer();
    out += "if firstLoad then\n";
    object->WriteDeclarations(prefix, out);
    out += "end\n";
    object->WriteInitialisation(prefix, out);
  }
  out += "end\n";
}

}  // namespace Component::Lua::GameEngine::Work
