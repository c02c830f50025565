#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Lua/Work/InformationContainer.h"
#include "Component/source/Lua/Work/InitializeInformation.h"

namespace Component::Lua::GameEngine::Work {

class BlockInformation;

// What a script's sub-area userdata reaches: the block, its inner layout and
// the context of its inner variables. The block owns it; sub-areas hold it
// weakly, so one kept after its block was deleted reads nil.
struct BlockAccessTarget {
  BlockInformation* block = nullptr;
  WorkAccessContext context;
  WorkHandle handle;
  std::unique_ptr<InformationContainer> inner;
};

// "reserve" and "nesting": a block of bytes whose inner variables a script
// declares later through the sub-area's "_reserve" or "_nesting" key. A
// reserve is declared again on every load of a control, a nesting only on
// its first. The inner layout must fit the block.
class BlockInformation : public InitializeInformation {
 public:
  BlockInformation(std::uint32_t offsetBits, std::uint32_t bytes, bool nesting);
  ~BlockInformation() override;

  std::uint32_t GetBitSize() const override { return bytes_ * 8u; }
  const char* GetTypeName() const override { return nesting_ ? "nesting" : "reserve"; }
  const char* GetKey() const { return nesting_ ? "_nesting" : "_reserve"; }
  void Attach(const WorkAccessContext& context, const InternedString& name) override;
  // The block reads as its sub-area; it cannot be assigned.
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void WriteExtraArgument(std::string& out) const override { out += "," + std::to_string(bytes_); }
  // The inner variables' references (nothing before the inner layout).
  void ReleaseReferences(const WorkAccessContext& context, const WorkHandle& handle,
                         const InternedString& name) override;
  void RestoreReferences(const WorkAccessContext& context, const WorkHandle& handle,
                         const InternedString& name) override;
  void WriteInitialisationText(const Yorb::Misc::Utf8String& name, const std::string& prefix,
                               std::string& out) const override;

  // Declares the inner layout from the table at valueIndex (nil clears it
  // and zeroes the block). Throws Work::Exception when it does not fit.
  void DeclareInner(lua_State* L, int valueIndex);
  const InformationContainer* GetInner() const { return target_ ? target_->inner.get() : nullptr; }
  BlockAccessTarget* GetTarget() const { return target_.get(); }

 private:
  std::uint32_t bytes_;
  bool nesting_;
  std::shared_ptr<BlockAccessTarget> target_;
};

}  // namespace Component::Lua::GameEngine::Work
