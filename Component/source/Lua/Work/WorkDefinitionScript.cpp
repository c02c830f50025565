#include "Component/source/Lua/Work/WorkDefinitionScript.h"

#include "Component/source/Lua/Work/WorkHolder.h"
#include "Component/source/Lua/Work/WorkObject.h"

namespace Component::Lua::GameEngine::Work {

bool AppendClassWork(const WorkHolder& holder, const InternedString& className, const std::string& actor,
                     std::string& declarations, std::string& following) {
  const auto* object = dynamic_cast<const WorkObject*>(holder.FindWorkObject(className));
  if (object == nullptr) return false;
  const std::string prefix = actor + "." + object->GetWorkName().GetString().GetBuffer();
  object->WriteDeclarations(prefix, declarations);
  object->WriteInitialisation(prefix, following);
  return true;
}

void ComposeWorkDefinition(const WorkHolder& holder, const std::vector<InternedString>& rootFirst,
                           const std::vector<std::uint16_t>& loopIntervals, std::string& out) {
  constexpr std::uint16_t kIntervalBits = 0x7FFF;
  out += std::string("function ") + kDefineWorkFunction + "(actor,firstLoad)\n";
  if (!loopIntervals.empty()) {
    out += "if firstLoad then\n__lge_setLoopInterval(actor";
    for (std::uint16_t interval : loopIntervals) out += "," + std::to_string(interval & kIntervalBits);
    out += ")\nend\n";
  }
  for (const InternedString& className : rootFirst) {
    std::string declarations;
    std::string following;
    if (!AppendClassWork(holder, className, "actor", declarations, following)) continue;
    out += "if firstLoad then\n" + declarations + "end\n" + following;
  }
  out += "end\n";
}

}  // namespace Component::Lua::GameEngine::Work
