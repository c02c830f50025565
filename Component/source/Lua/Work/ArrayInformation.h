#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Component/source/Lua/Work/InitializeInformation.h"

namespace Component::Lua::GameEngine::Work {

class ArrayInformation;

// What a script's accessor of an array reaches: the array and where its
// variable lives. The array owns it; accessors hold it weakly, so one kept
// after its array was deleted (the area declared again) answers nil.
struct ArrayAccessTarget {
  ArrayInformation* array = nullptr;
  WorkAccessContext context;
  WorkHandle handle;
  InternedString name;
};

// "array" (rows 0) and "2Darray": count (or rows x columns) elements of one
// element type, laid out one after another. Script indices are 1-based.
class ArrayInformation : public InitializeInformation {
 public:
  // The element is made at the array's offset (aligned by its own rule).
  ArrayInformation(std::unique_ptr<InitializeInformation> element, std::uint32_t count);
  ArrayInformation(std::unique_ptr<InitializeInformation> element, std::uint32_t rows, std::uint32_t columns);
  ~ArrayInformation() override;

  std::uint32_t GetBitSize() const override { return count_ * element_->GetBitSize(); }
  const char* GetTypeName() const override { return twoDimensional_ ? "2Darray" : "array"; }
  void Attach(const WorkAccessContext& context, const InternedString& name) override;
  // The whole array reads as its accessor; an element reads its value.
  void PushValue(const WorkAccessContext& context, const WorkHandle& handle, lua_State* L, std::int32_t index,
                 std::int32_t index2) override;
  // A whole array cannot be assigned; an element index stores the element.
  bool AssignFromLua(const WorkAccessContext& context, const WorkHandle& handle, const InternedString& name,
                     lua_State* L, int valueIndex, std::int32_t index, std::int32_t index2) override;
  void SwapByteOrder(const WorkAccessContext& context, const WorkHandle& handle, std::int32_t flat) override;
  void ReleaseReferences(const WorkAccessContext& context, const WorkHandle& handle,
                         const InternedString& name) override;
  void RestoreReferences(const WorkAccessContext& context, const WorkHandle& handle,
                         const InternedString& name) override;
  void WriteDeclarationText(const Yorb::Misc::Utf8String& name, std::string& out) const override;
  // Arrays of reserve or nesting blocks declare each element's inner layout.
  void WriteInitialisationText(const Yorb::Misc::Utf8String& name, const std::string& prefix,
                               std::string& out) const override;
  void DescribeToTable(const Yorb::Misc::Utf8String& name, lua_State* L, int position) const override;
  bool IsTimerOfKind(bool notify) const override { return element_->IsTimerOfKind(notify); }
  void SetSharedKind(std::int16_t kind) override { element_->SetSharedKind(kind); }
  void ReportLayout(const WorkAccessContext& context, const Yorb::Misc::Utf8String& caller1,
                    const Yorb::Misc::Utf8String& caller2, const InternedString& name,
                    WorkLayoutReporter& reporter) override;
  bool HoldsNesting() const override { return element_->HoldsNesting(); }
  // The addressed element's streams (nothing outside the array); changes
  // are reported by the elements themselves.
  void WriteValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueWriter& writer,
                  std::int32_t index, std::int32_t index2) override;
  void ReadValue(const WorkAccessContext& context, const WorkHandle& handle, WorkValueReader& reader,
                 std::int32_t index, std::int32_t index2) override;
  void RegisterSharedRanges(const WorkAccessContext& context, WorkHolder& holder) override;
  void ListReserves(lua_State* L) const override { element_->ListReserves(L); }
  void ListNestings(lua_State* L) const override { element_->ListNestings(L); }
  bool IsArray() const override { return true; }
  void SetSaveIndex(std::uint16_t index) override;

  bool IsTwoDimensional() const { return twoDimensional_; }
  std::uint32_t GetCount() const { return count_; }
  std::uint32_t GetRows() const { return rows_; }
  std::uint32_t GetColumns() const { return columns_; }
  InitializeInformation& GetElement() const { return *element_; }
  // The flat element of 0-based indices (a 2-D element needs both); false
  // when outside the array.
  bool FlatIndex(std::int32_t index, std::int32_t index2, std::int32_t& flat) const;

  // Pushes a script accessor (a row accessor for row >= 0 of a 2-D array).
  void PushAccessor(lua_State* L, std::int32_t row) const;

 private:
  std::unique_ptr<InitializeInformation> element_;
  std::uint32_t count_;
  std::uint32_t rows_ = 0;
  std::uint32_t columns_ = 0;
  bool twoDimensional_ = false;
  std::shared_ptr<ArrayAccessTarget> target_;
};

// The text a script error about an index outside an array carries.
inline constexpr const char* kArrayIndexOver = "array index over";

}  // namespace Component::Lua::GameEngine::Work
