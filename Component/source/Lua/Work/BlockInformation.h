#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Component/source/Lua/Work/InformationContainer.h"
#include "Component/source/Lua/Work/InitializeInformation.h"

namespace Component::Lua::GameEngine::Work {

class BlockInformation;

// What a script's sub-area userdata reaches: the block, its inner layout and
// the context of its inner variables. The block owns it; sub-areas hold it
// weakly, so one kept after its block was deleted reads nil.
struct BlockAccessTarget {
  BlockInformation* block = nullptr;
  // Where this block instance starts (an array's element i at the
  // block's offset + i x its size).
  std::uint32_t startBits = 0;
  WorkAccessContext context;
  WorkHandle handle;
  std::unique_ptr<InformationContainer> inner;
  // A tag reached the block before its inner layout: bind it when declared.
  bool bindPending = false;
  // How a group shares a nesting block's variables (-2: not shared).
  std::int16_t sharedType = kNoSharedWork;
};

// "reserve" and "nesting": a block of bytes whose inner variables a script
// declares later through the sub-area's "_reserve" or "_nesting" key. A
// reserve is declared again on every load of a control, a nesting only on
// its first. The inner layout must fit the block. As an array's element one
// information stands for every element, each with a sub-area of its own.
class BlockInformation : public InitializeInformation {
 public:
  BlockInformation(std::uint32_t offsetBits, std::uint32_t bytes, bool nesting);
  ~BlockInformation() override;

  std::uint32_t GetBitSize() const override { return bytes_ * 8u; }
  const char* GetTypeName() const override { return nesting_ ? "nesting" : "reserve"; }
  const char* GetKey() const { return nesting_ ? "_nesting" : "_reserve"; }
  bool IsNesting() const { return nesting_; }
  void Attach(const WorkAccessContext& context, const InternedString& name) override;
  // The block reads as its sub-area; it cannot be assigned.
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void WriteExtraArgument(std::string& out) const override { out += "," + std::to_string(bytes_); }
  // The inner variables' references of one element (the single block for
  // kNoIndex); nothing before the inner layout.
  void ReleaseElement(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                      std::int32_t flat) override;
  void RestoreElement(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                      std::int32_t flat, std::int32_t index, std::int32_t index2) override;
  // Made the element of an array of count blocks (before Attach).
  void SetElementCount(std::uint32_t count) { elementCount_ = static_cast<std::int32_t>(count); }
  std::int32_t GetElementCount() const { return elementCount_; }
  void WriteInitialisationText(const Yorb::Misc::Utf8String& name, const std::string& prefix,
                               std::string& out) const override;

  // Declares the inner layout of one block instance from the table at
  // valueIndex (nil clears it and zeroes the block). Throws Work::Exception
  // when it does not fit.
  void DeclareInner(BlockAccessTarget& target, lua_State* L, int valueIndex);
  // The instance of an element (the single block for kNoIndex); null
  // outside or before Attach.
  BlockAccessTarget* GetTarget(std::int32_t flat = kNoIndex) const;
  const InformationContainer* GetInner(std::int32_t flat = kNoIndex) const {
    const BlockAccessTarget* target = GetTarget(flat);
    return target ? target->inner.get() : nullptr;
  }
  std::size_t TargetCount() const { return targets_.size(); }
  // A nesting block's sub-areas take the kind (an array's elements their
  // element index) as their shared-work type.
  void SetSharedKind(std::int16_t kind) override;
  // A nesting block reports its inner variables when the reporter asks for
  // them; otherwise (and a reserve always) as one variable of its size.
  void ReportLayout(const WorkAccessContext& context, const Yorb::Misc::Utf8String& caller1,
                    const Yorb::Misc::Utf8String& caller2, const InternedString& name,
                    WorkLayoutReporter& reporter) override;
  bool HoldsNesting() const override { return nesting_; }
  // A block travels as its bytes (an element's block for an array).
  void ReadValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueReader& reader,
                 std::int32_t index, std::int32_t index2) override;
  void ReportValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueSink& sink,
                   std::int32_t index, std::int32_t index2) override;
  void ListReserves(lua_State* L) const override {
    if (!nesting_) ListInner(L);
  }
  void ListNestings(lua_State* L) const override {
    if (nesting_) ListInner(L);
  }

 private:
  void ListInner(lua_State* L) const;
  void WriteInstanceText(const std::string& line, const BlockAccessTarget& target, std::string& out) const;

  std::uint32_t bytes_;
  bool nesting_;
  // -1: a block of its own, else the count of the array it is the element of.
  std::int32_t elementCount_ = -1;
  std::vector<std::shared_ptr<BlockAccessTarget>> targets_;
};

}  // namespace Component::Lua::GameEngine::Work
