#include "Component/source/Lua/Work/InitializeInformation.h"

#include "Component/source/Lua/Work/WorkLayoutReport.h"
#include "Component/source/Lua/Work/WorkValueStreams.h"

#include <lua.h>

#include "Component/source/Lua/NameHash.h"

namespace Component::Lua::GameEngine::Work {

void InitializeInformation::WriteDeclarationText(const Yorb::Misc::Utf8String& name, std::string& out) const {
  out += "{\"";
  out += name.GetBuffer();
  out += "\",\"";
  out += GetTypeName();
  out += "\"";
  WriteExtraArgument(out);
  out += "},\n";
}

void InitializeInformation::DescribeToTable(const Yorb::Misc::Utf8String& name, lua_State* L,
                                            int position) const {
  if (position == 1) {
    lua_pushlstring(L, name.GetBuffer(), name.GetByteLength());
    lua_rawseti(L, -2, 1);
    position = 2;
  }
  lua_pushstring(L, GetTypeName());
  lua_rawseti(L, -2, position);
}

bool InitializeInformation::SetFromLua(const WorkAccessContext& context, const WorkHandle& handle,
                                       const InternedString& name, lua_State* L, int valueIndex,
                                       std::int32_t index, std::int32_t index2) {
  if (!handle.HasHolder()) return false;
  // No holder keeps a record of changed saved values, so the change itself
  // is the whole answer.
  return AssignFromLua(context, handle, name, L, valueIndex, index, index2);
}

std::string InitializeInformation::PathText(const WorkAccessContext& context,
                                            const Yorb::Misc::Utf8String& name, std::int32_t index,
                                            std::int32_t index2) {
  std::string path = context.workName.IsEmpty() ? std::string() : context.workName.GetString().GetBuffer();
  if (!context.ownerName.IsEmpty()) {
    path += ".";
    path += context.ownerName.GetString().GetBuffer();
    if (context.ownerElementIndex != kNoIndex) path += "[" + std::to_string(context.ownerElementIndex) + "]";
  }
  path += ".";
  path += name.GetBuffer();
  if (index != kNoIndex) {
    path += "[" + std::to_string(index) + "]";
    if (index2 != kNoIndex) path += "[" + std::to_string(index2) + "]";
  }
  return path;
}

std::uint32_t InitializeInformation::GetPathHash(const WorkAccessContext& context,
                                                 const Yorb::Misc::Utf8String& name, std::int32_t index,
                                                 std::int32_t index2) {
  const std::string path = PathText(context, name, index, index2);
  return NameHash(path.data(), static_cast<std::uint32_t>(path.size()), 0);
}

void InitializeInformation::ReadValueFromSource(WorkValueReader& reader, std::int32_t index,
                                                std::int32_t index2) {
  const WorkAccessContext* context = reader.GetContext();
  if (context != nullptr) ReadValue(*context, reader.GetHandle(), reader, index, index2);
}

std::uint32_t InitializeInformation::ReportBytes() const {
  // A timer and a member report their 8-byte stream form.
  const std::string type = ReportTypeName();
  return type == "uinteger64" ? 8u : BytesOfBits(GetBitSize());
}

void InitializeInformation::ReportLayout(const WorkAccessContext& context,
                                         const Yorb::Misc::Utf8String& caller1,
                                         const Yorb::Misc::Utf8String& caller2, const InternedString& name,
                                         WorkLayoutReporter& reporter) {
  if (!context.ownerName.IsEmpty()) {
    reporter.NestedVariable(caller1, caller2, context.ownerName, context.ownerElementIndex, name,
                            ReportTypeName(), ReportBytes());
  } else {
    reporter.Variable(caller1, caller2, name, ReportTypeName(), ReportBytes());
  }
}

}  // namespace Component::Lua::GameEngine::Work
