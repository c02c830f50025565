#pragma once

#include <cstdint>

#include "Component/source/Lua/StringPool.h"
#include "Component/source/Lua/Work/Memory/WorkArea.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Lua::GameEngine::Work {

class InitializeInformation;
struct WorkAccessContext;

// Told of each variable just before it is reported, so that a reporter can
// read its value through it.
class WorkLayoutCursor {
 public:
  virtual ~WorkLayoutCursor() = default;
  virtual void Select(const WorkAccessContext& context, const InternedString& name,
                      InitializeInformation& information) = 0;
};

// Receives the layout of a work area: where a block of variables begins,
// then each variable with its type name and byte size. Caller names are
// the reporting class's names. Timers and members report "uinteger64".
class WorkLayoutReporter {
 public:
  virtual ~WorkLayoutReporter() = default;
  // Whether nesting blocks report their inner variables (else they report
  // as one variable of their size), and whether a top-level area reports
  // its nesting blocks after every other variable.
  virtual bool ReportsNestedBlocks() const { return false; }
  virtual bool ReportsNestedBlocksLast() const { return false; }
  virtual WorkLayoutCursor* GetCursor() { return nullptr; }

  virtual void BeginArea(WorkArea area) = 0;
  virtual void BeginBlock(const InternedString& ownerName, std::int32_t ownerElementIndex) = 0;
  virtual void Variable(const Yorb::Misc::Utf8String& caller1, const Yorb::Misc::Utf8String& caller2,
                        const InternedString& name, const char* typeName, std::uint32_t bytes) = 0;
  virtual void NestedVariable(const Yorb::Misc::Utf8String& caller1, const Yorb::Misc::Utf8String& caller2,
                              const InternedString& ownerName, std::int32_t ownerElementIndex,
                              const InternedString& name, const char* typeName, std::uint32_t bytes) = 0;
  virtual void Array(const Yorb::Misc::Utf8String& caller1, const Yorb::Misc::Utf8String& caller2,
                     const InternedString& name, std::uint32_t count, const char* elementType,
                     std::uint32_t elementBytes) = 0;
  virtual void NestedArray(const Yorb::Misc::Utf8String& caller1, const Yorb::Misc::Utf8String& caller2,
                           const InternedString& ownerName, std::int32_t ownerElementIndex,
                           const InternedString& name, std::uint32_t count, const char* elementType,
                           std::uint32_t elementBytes) = 0;
  virtual void Array2D(const Yorb::Misc::Utf8String& caller1, const Yorb::Misc::Utf8String& caller2,
                       const InternedString& name, std::uint32_t rows, std::uint32_t columns,
                       const char* elementType, std::uint32_t elementBytes) = 0;
};

}  // namespace Component::Lua::GameEngine::Work
