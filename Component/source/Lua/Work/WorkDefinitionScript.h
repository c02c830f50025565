#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/StringPool.h"

namespace Component::Lua::GameEngine {
class WorkHolder;
}

namespace Component::Lua::GameEngine::Work {

// What the work variables need of the engine's work-definition script: it
// composes a control's declarations into "work.lua" (compiled) and runs its
// __lge_defineWork(actor, firstLoad) on a control. The engine's script
// modules implement it.
class WorkDefinitionScript {
 public:
  virtual ~WorkDefinitionScript() = default;
  virtual void BuildWorkScript(IndividualIndex control, std::vector<std::uint8_t>& out) = 0;
  virtual void DefineWork(IndividualIndex control, const std::vector<std::uint8_t>& script) = 0;
};

inline constexpr const char* kDefineWorkFunction = "__lge_defineWork";

// One class level's part of that text: its declarations (run on the first
// load only) and the lines that follow them, against the script variable
// actor. False when the holder has no work object for the class.
bool AppendClassWork(const WorkHolder& holder, const InternedString& className, const std::string& actor,
                     std::string& declarations, std::string& following);

// The text of __lge_defineWork for a control: its loop intervals (low 15
// bits), then for every class from the root-most (first in rootFirst) the
// declarations of its work object inside "if firstLoad then", then its
// initialisation lines.
void ComposeWorkDefinition(const WorkHolder& holder, const std::vector<InternedString>& rootFirst,
                           const std::vector<std::uint16_t>& loopIntervals, std::string& out);

}  // namespace Component::Lua::GameEngine::Work
