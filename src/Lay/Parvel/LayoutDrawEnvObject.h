#pragma once

// One draw environment of a layout, made for a draw-environment record of the
// layout image. It reads the record in place (fog entries, light groups and
// light sets, wind references, cube-map reference, flag) and, on Setup,
// builds the renderer's DrawEnv from it: fog entries, the main light set, the
// light-environment sets of light group 0, cube maps and the flag.
//
// Every read goes through the image's checked view and every index is
// checked against its count: an index, count or offset outside the record
// reads as 0 or null. Counts are bounded by what the renderer holds (8 fog
// entries, 32 cube maps).
//
// The object's items are 16-byte wind vectors: one per wind reference (its
// wind direction), then those added with AddItem; cut wind clips feed them to
// wind sources, and find environments by their wind parameter's name (the
// wind object's id, set by UpdateWind, or one given by SetWindParameterName).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Lay/Interfaces/LayoutRecords.h"
#include "src/Lay/Interfaces/LayoutTypes.h"
#include "src/Lay/Library/Kinds/KindServices.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"
#include "src/Memory/LayoutMemoryObject.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class LightSet;
class TextureResourceNode;
}  // namespace YORB::Ulka::Engine::Dw::Renderer

namespace YORB::Ulka::Engine::Lay::Parvel {

namespace Layout {
class ILayoutBaseObject;
class ILayoutManager;
}  // namespace Layout
class LayoutDrawEnvContainer;
class LayoutDrawEnvObject;

// Byte offsets of a draw-environment record and its parts.
namespace DrawEnvRecord {
inline constexpr std::uint32_t kFlags = 12;
inline constexpr std::uint32_t kLightGroups = 16;
inline constexpr std::uint32_t kLightGroupCount = 20;
inline constexpr std::uint32_t kWindRefs = 24;
inline constexpr std::uint32_t kWindRefCount = 28;
inline constexpr std::uint32_t kFog = 32;
inline constexpr std::uint32_t kMainLightSet = 36;
inline constexpr std::uint32_t kCubeMap = 40;
inline constexpr std::uint32_t kFlagByte = 44;
inline constexpr std::uint32_t kValue52 = 52;
inline constexpr std::uint32_t kValue56 = 56;
inline constexpr std::uint32_t kSize = 60;
inline constexpr std::uint32_t kFlagEnable = 0x04;

inline constexpr std::uint32_t kFogSource = 8;
inline constexpr std::uint32_t kFogEntries = 16;
inline constexpr std::uint32_t kFogCount = 20;
inline constexpr std::uint32_t kFogBlockSize = 24;
inline constexpr std::uint32_t kFogEntrySize = 48;

inline constexpr std::uint32_t kGroupSets = 16;
inline constexpr std::uint32_t kGroupSetCount = 20;
inline constexpr std::uint32_t kGroupValue = 24;
inline constexpr std::uint32_t kGroupKind = 28;
inline constexpr std::uint32_t kGroupSize = 32;

inline constexpr std::uint32_t kSetName = 8;
inline constexpr std::uint32_t kSetRefs = 16;
inline constexpr std::uint32_t kSetRefCount = 20;
inline constexpr std::uint32_t kSetSize = 24;

inline constexpr std::uint32_t kRefInstance = 0;
inline constexpr std::uint32_t kRefUnit = 4;
inline constexpr std::uint32_t kRefMember = 8;
inline constexpr std::uint32_t kRefKind = 12;
inline constexpr std::uint32_t kRefSize = 16;

inline constexpr std::uint32_t kWindRotation = 44;
inline constexpr std::uint32_t kWindScale = 48;
inline constexpr std::uint32_t kWindTarget = 60;
inline constexpr std::uint32_t kWindRefSize = 64;

inline constexpr std::uint32_t kCubeMapEntries = 20;
inline constexpr std::uint32_t kCubeMapCount = 24;
inline constexpr std::uint32_t kCubeMapRecordSize = 28;
inline constexpr std::uint32_t kCubeMapEntrySize = 8;
}  // namespace DrawEnvRecord

// What a wind base object (kind 19) offers a draw environment that names it.
class ILayoutDrawEnvWindTarget {
 public:
  virtual ~ILayoutDrawEnvWindTarget() = default;
  virtual void BindDrawEnv(LayoutDrawEnvObject* object) = 0;
  virtual void ApplyDrawEnvWind(LayoutDrawEnvObject* object, const Math::Vector& direction) = 0;
};

// What a cube-map base object (kind 20) offers: its textures by index.
class ILayoutCubeMapSource {
 public:
  virtual ~ILayoutCubeMapSource() = default;
  virtual Dw::Renderer::TextureResourceNode* GetCubeMapTexture(std::uint32_t index) const = 0;
};

// The layout kinds reach it as IKindDrawEnvObject: the cube-map kind copies
// its textures in through UpdateCubeMaps, the wind kind's manipulator writes
// the wind parameter when UpdateWinds hands it {this, direction}.
class LayoutDrawEnvObject : public LayoutMemoryObject, public Layout::Kinds::IKindDrawEnvObject {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Lay.Layout.DrawEnv";
  static constexpr const char* kRendererCategory = "Ulka.Engine.Lay.Extrn.Dw";
  static constexpr std::int32_t kFogValues = 11;
  static constexpr std::uint32_t kMaxFogEntries = 8;
  static constexpr std::uint32_t kMaxCubeMaps = 32;
  // Light-group kind byte 1 feeds light-environment slot 5; 0 and others slot 2.
  static constexpr int kSlotKindDefault = 2;
  static constexpr int kSlotKindOne = 5;

  // An object of a layout record read through `image` (both outlive it).
  LayoutDrawEnvObject(LayoutDrawEnvContainer* container, LayoutRecord record, const Layout::ImageView* image);
  // An object without a record: named, with a fog source text (may be null)
  // and a DrawEnv from the start; for environments made by code.
  LayoutDrawEnvObject(const char* name, const char* fogSource);
  ~LayoutDrawEnvObject() override;
  LayoutDrawEnvObject(const LayoutDrawEnvObject&) = delete;
  LayoutDrawEnvObject& operator=(const LayoutDrawEnvObject&) = delete;

  LayoutRecord GetRecord() const { return record_; }
  LayoutDrawEnvContainer* GetContainer() const { return container_; }
  Layout::ILayoutManager* GetLayoutManager() const { return manager_; }

  // Fog entries: at most 8 are read, whatever the block lists.
  std::uint32_t GetFogCount() const;
  // e0, e1, e2, e3, e8, e9, e10, e4, e5, e6, e7; false (out untouched) outside the entries.
  bool GetFog(std::uint32_t i, float out[kFogValues]) const;
  Math::Vector GetFogVector3(std::uint32_t i) const;   // (e0, e1, e2, 0)
  Math::Vector GetFogVector4(std::uint32_t i) const;   // (e0, e1, e2, 1)
  Math::Vector GetFogVector4b(std::uint32_t i) const;  // (e4, e5, e6, e7)
  float GetFogValue3(std::uint32_t i) const { return FogEntry(i, 3); }
  float GetFogValue8(std::uint32_t i) const { return FogEntry(i, 8); }
  float GetFogValue9(std::uint32_t i) const { return FogEntry(i, 9); }
  float GetFogValue10(std::uint32_t i) const { return FogEntry(i, 10); }
  // The fog block's source: its text (renderer fog sources are named).
  const char* GetFogSource() const;

  std::uint32_t GetLightGroupCount() const;
  std::uint8_t GetLightGroupKind(std::uint32_t i) const;
  std::uint32_t GetLightGroupValue(std::uint32_t i) const;
  std::uint32_t GetLightGroupSetCount(std::uint32_t i) const;
  std::uint32_t GetLightGroupLightCount(std::uint32_t i, std::uint32_t j) const;
  std::uint8_t GetLightGroupRefKind(std::uint32_t i, std::uint32_t j, std::uint32_t k) const;
  LayoutRecord GetLightGroupRefId(std::uint32_t i, std::uint32_t j, std::uint32_t k) const;
  std::uint32_t GetLightGroupRefMember(std::uint32_t i, std::uint32_t j, std::uint32_t k) const;
  std::uint32_t GetLightRefCount() const;
  std::uint8_t GetLightRefKind(std::uint32_t i) const;
  LayoutRecord GetLightRefId(std::uint32_t i) const;
  std::uint32_t GetLightRefMember(std::uint32_t i) const;

  std::uint32_t GetWindRefCount() const;
  LayoutRecord GetWindRef(std::uint32_t i) const;
  LayoutRecord GetWindRefTarget(std::uint32_t i) const;
  // Rotation (a, b, c) of reference i as Euler angles (c, b, a) applied to
  // (0, 0, 1, 0), scaled component-wise; w 0. Zero vector outside the references.
  Math::Vector GetWindDirection(std::uint32_t i) const;
  // For each reference whose wind object is found: stores the direction
  // (kept for every reference), names the wind parameter by the object's id
  // and hands {this, direction} to the wind object (the wind kind's
  // ApplyWind, or a wind target's ApplyDrawEnvWind).
  void UpdateWind();
  void UpdateWinds() override { UpdateWind(); }
  std::uint32_t GetWindCount() const override { return GetWindRefCount(); }
  // The wind record reference `index` names; null outside the references.
  const std::uint8_t* GetWindRecord(std::uint32_t index) const override { return GetWindRefTarget(index); }
  // The direction UpdateWind stored for reference `index`; zero before.
  Math::Vector GetStoredWindDirection(std::uint32_t index) const;

  LayoutRecord GetCubeMapRecord() const override;
  // At most 32.
  std::uint32_t GetCubeMapCount() const;
  std::uint32_t GetCubeMapEntryKey(std::uint32_t i) const;
  std::uint32_t GetCubeMapEntryValue(std::uint32_t i) const;
  void UpdateCubeMaps(const ILayoutCubeMapSource* source);
  // Slot i takes the cube-map kind's texture i (empty once it released its
  // textures, or when the node is no texture); nothing for other objects.
  void UpdateCubeMaps(Layout::ILayoutBaseObject& cubeMap) override;

  bool GetDrawEnvFlag() const;
  float GetValue52() const;
  std::uint32_t GetValue56() const;

  // `step`: the elapsed ticks (signed 32-bit) of the layout's frame.
  void AdvanceWind(Engine::Common::FrameTicks step);
  // Builds (again) the DrawEnv and light sets; false only when the DrawEnv
  // cannot be had. Without a record the DrawEnv is kept as it is.
  bool Setup(Layout::ILayoutManager* manager);

  Dw::Renderer::DrawEnv* GetDrawEnv() const { return drawEnv_.get(); }
  const char* GetName() const;
  std::int32_t GetReferenceCount() const { return references_; }
  void AddRef() { ++references_; }
  // At 0 the object destroys itself.
  void Release();

  // The name of the DrawEnv's wind parameter; null without one.
  const char* GetWindParameterName() const;
  void SetWindParameterName(const char* name);
  // Wind items: the wind direction of every reference, then the added ones.
  std::int32_t AddItem(const Math::Vector& windVector);
  std::int32_t GetItemCount() const;
  // 16 bytes; null outside the items.
  const std::uint8_t* GetItem(std::int32_t index) const;

 private:
  struct DrawEnvDeleter {
    void operator()(Dw::Renderer::DrawEnv* env) const;
  };
  struct LightSetDeleter {
    void operator()(Dw::Renderer::LightSet* set) const;
  };
  using OwnedLightSet = std::unique_ptr<Dw::Renderer::LightSet, LightSetDeleter>;

  LayoutRecord Field(LayoutRecord record, std::uint32_t field, std::size_t size) const;
  LayoutRecord ArrayEntry(LayoutRecord record, std::uint32_t arrayField, std::uint32_t countField,
                          std::uint32_t i, std::size_t size) const;
  std::uint32_t Count(LayoutRecord record, std::uint32_t field) const;
  // The count of an array of record pointers, 0 when the image cannot hold
  // that many pointers where the array starts.
  std::uint32_t ArrayCount(LayoutRecord record, std::uint32_t arrayField, std::uint32_t countField) const;
  template <class T>
  T Read(LayoutRecord record, std::uint32_t field) const {
    T value{};
    if (record != nullptr && image_ != nullptr) Layout::ReadField(*image_, record, field, value);
    return value;
  }
  LayoutRecord FogBlock() const;
  LayoutRecord FogEntryRecord(std::uint32_t i) const;
  float FogEntry(std::uint32_t i, std::uint32_t e) const;
  LayoutRecord LightGroup(std::uint32_t i) const;
  LayoutRecord GroupSet(std::uint32_t i, std::uint32_t j) const;
  LayoutRecord SetRef(LayoutRecord set, std::uint32_t k) const;
  LayoutRecord CubeMapEntry(std::uint32_t i) const;
  Dw::Renderer::LightSet* BuildLightSet(LayoutRecord setRecord);
  Layout::ILayoutBaseObject* FindBaseObject(LayoutRecord record) const;
  void ReleaseBuilt();
  void RefreshItems();

  LayoutRecord record_ = nullptr;
  const Layout::ImageView* image_ = nullptr;
  LayoutDrawEnvContainer* container_ = nullptr;
  std::int32_t references_ = 1;
  Layout::ILayoutManager* manager_ = nullptr;
  std::unique_ptr<Dw::Renderer::DrawEnv, DrawEnvDeleter> drawEnv_;
  std::vector<OwnedLightSet> lightSets_;
  std::vector<Math::Vector> windDirections_;
  std::string name_;
  std::string fogSource_;
  std::string windName_;
  std::vector<std::array<std::uint8_t, kItemSize>> items_;
  std::vector<std::array<std::uint8_t, kItemSize>> addedItems_;
};

}  // namespace YORB::Ulka::Engine::Lay::Parvel
