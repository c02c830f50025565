#pragma once

// The application's two-dimensional map view. It shows one map at a time:
// pieces cut into 256 by 256 pixel tiles drawn at a zoom around a scroll
// position (optionally through a mask image), a ruler grid, markers for
// characters and for the nodes of three XML data sources, direction arrows
// and area images. Its own 50 ms timer does the per-tick work; a private
// custom-control element steps the map data loader once per main tick.

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Application/Main/ToviInterface/CustomControl/CustomControlContext.h"
#include "Application/Main/ToviInterface/CustomControl/MapDrawList.h"
#include "Application/Main/ToviInterface/CustomControl/MapGeometry.h"
#include "Application/Main/ToviInterface/CustomControl/MapSheets.h"
#include "Application/Main/ToviInterface/CustomControl/MapTiles.h"
#include "Application/Main/ToviInterface/CustomControl/ReuseList.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Media/TalmereImageSource.h"
#include "Component/source/Tovi/Threading/Timer.h"

namespace Component::Xml {
class DOM_Node;
class DOM_String;
}  // namespace Component::Xml
namespace Tovi::Xml {
class XmlElement;
}  // namespace Tovi::Xml
namespace Application::Main::Element {
class CustomControlElement;
class TalmereElement;
}  // namespace Application::Main::Element

namespace Application::Main::ToviInterface::CustomControl {

class SheetSource;
class ExcelSheetSource;

// The attributes a data marker reads from its node (the first of each
// name), null where absent.
struct MarkerAttributes {
  const Component::Xml::DOM_String* x = nullptr;
  const Component::Xml::DOM_String* y = nullptr;
  const Component::Xml::DOM_String* z = nullptr;
  const Component::Xml::DOM_String* layout = nullptr;
  const Component::Xml::DOM_String* radius = nullptr;
};
MarkerAttributes ReadMarkerAttributes(const Component::Xml::DOM_Node& node);

// A marker's placement written to its element; the writes that would store
// what the element already holds from an earlier placement are left out.
void ApplyMarkerPlacement(MarkerEntry& entry, const MarkerPlacement& placement);

class MapScreenControl final : public Tovi::FrameworkElement {
 public:
  enum Property : std::int32_t {
    kFunction = 0,
    kScale,
    kRegion,
    kLayout,
    kRect,
    kReady,
    kMarker,
    kFilter,
    kIsDisplayGrid,
    kIsNorth,
    kGlMarkerSource,
    kSsdMarkerSource,
    kMapMarkerSource,
    kTypeDataSource,
    kActorMarkerDefaultTemplate,
    kGlMarkerDefaultTemplate,
    kSsdMarkerDefaultTemplate,
    kDefaultSparkleFile,
    kDefaultSparkleSequence,
    kMaskImageId,
    kPrivateAreaImageId1,
    kPrivateAreaImageId2,
    kMaskImageWidth,
    kMaskImageHeight,
    kPrivateAreaImageWidth,
    kPrivateAreaImageMeter,
    kMarkerCenterControlName,
    kDebugDisplayMarker,
    kIsDisplayOldMarker,
    kNorthTemplateName,
    kAreaName1Label,
    kAreaName2Label,
    kAreaName3Label,
    kAreaName1Column,
    kAreaName2Column,
    kAreaName3Column,
    kGlAreaImageId,
    kDirectionSparkleFile,
    kDirectionRadiusRatio,
    kDirectionPositionRatio,
    kDisplayMaskId,
    kQuestMapIndex,
    kPropertyCount,
  };
  static constexpr Tovi::Threading::ClockTime kTickPeriod = 50;
  static constexpr std::int32_t kGridAtlasImageId = 1640038403;
  static constexpr std::size_t kMaxDisplayMaskIds = 128;

  explicit MapScreenControl(const CustomControlContext& context);
  ~MapScreenControl() override;

  // --- properties ---
  bool GetPropertyText(std::int32_t id, Yorb::Misc::Utf8String& out) const;
  bool SetPropertyText(std::int32_t id, const Yorb::Misc::Utf8String& text, Tovi::ValueSource source);
  // Typed access by property number; a set runs the change handling.
  std::int32_t GetInt(Property property) const { return ints_[property]; }
  float GetFloat(Property property) const { return floats_[property]; }
  const std::string& GetString(Property property) const { return strings_[property]; }
  Tovi::Xml::XmlElement* GetSource(Property property) const { return sources_[property]; }
  void SetInt(Property property, std::int32_t value);
  void SetFloat(Property property, float value);
  void SetString(Property property, const std::string& value);
  // As markup sets a data source: the typed store, then the source's
  // refresh effects.
  void SetDataSource(Property property, Tovi::Xml::XmlElement* source);

  // --- the toolkit's hooks ---
  void OnInitialized() override;
  void OnRender(Tovi::DrawingContext& context) override;
  Tovi::Size MeasureOverride(const Tovi::Size& constraint) override;
  Tovi::Size ArrangeOverride(const Tovi::Size& size) override;
  void OnExecuted(Tovi::RoutedEventArgs& args) override;

  // --- the tick and its steps ---
  void OnTick(int userData);
  void RequestMap(std::int32_t region, std::int32_t layout, std::int32_t floor);
  void BeginLoad(std::int32_t region, std::int32_t layout, std::int32_t floor, std::int32_t startRow);
  // Steps the map data loader once (the private element's work; tests and
  // a host without the element container call it directly).
  void StepLoader();
  void ApplyLoadedMap();
  void UpdateView();
  void SetCurrentZoom(float zoom);
  void SetScrollPosition(float x, float y);
  void SetPlayerPosition(float x, float z);
  // The pad's axis values (x, y in -100..100) as a move vector; pans on the
  // following ticks.
  void SetMoveAxis(std::int32_t x, std::int32_t y);
  // Builds the render's command list for a render size. The list is the
  // control's own and holds until the next recording (its room is kept from
  // render to render).
  const MapDrawList& RecordDrawing(const Tovi::Size& renderSize);
  // Lets the kept list and its room go; the next recording starts anew.
  void ReleaseDrawList();

  // --- markers ---
  void UpdateSsdMarkers();
  void UpdateGlMarkers();
  void UpdateMapMarkers();
  // The data passes the tick runs: those of the lists whose source or view
  // changed since their last pass.
  void UpdatePendingMarkers();
  void ArrangeMarkers(const Tovi::Size& size);

  // --- state for tests and the benchmark ---
  bool IsLoaded() const { return loaded_; }
  bool IsFixedView() const { return fixedView_; }
  float GetPixelsPerUnit() const { return pixelsPerUnit_; }
  float GetCurrentZoom() const { return zoom_; }
  float GetScrollX() const { return scrollX_; }
  float GetScrollY() const { return scrollY_; }
  const std::array<float, 4>& GetMoveVector() const { return move_; }
  const std::vector<std::unique_ptr<MapPiece>>& GetPieces() const { return pieces_; }
  const std::vector<std::int32_t>& GetShownPieces() const { return shownPieces_; }
  std::array<std::int32_t, 3> GetDisplayedMap() const { return displayedMap_; }
  const MapLoadChecker* GetLoadChecker() const { return checker_.get(); }
  const SSDReader* GetLoader() const { return loader_.get(); }
  // Read only: the placement keeps its own view of the lists' entries.
  const ReuseList<Component::Xml::DOM_Node*>& GetSsdMarkers() const { return ssdMarkers_; }
  const ReuseList<Component::Xml::DOM_Node*>& GetGlMarkers() const { return glMarkers_; }
  const ReuseList<Component::Xml::DOM_Node*>& GetMapMarkers() const { return mapMarkers_; }
  const ReuseList<Component::Xml::DOM_Node*>& GetOldSsdMarkers() const { return oldSsdMarkers_; }
  std::size_t GetCreatedMarkerCount() const { return ownedMarkers_.size(); }
  MapViewState GetViewState(const Tovi::Size& size) const;
  // Maps whose pixels per unit are 0 were refused so far.
  std::uint32_t GetRefusedMapCount() const { return refusedMaps_; }

 private:
  enum ArrangeFlag : std::uint32_t {
    kArrangeView = 1U << 0,
    kArrangeMapMarkers = 1U << 1,
    kArrangeSsdMarkers = 1U << 2,
    kArrangeGlMarkers = 1U << 3,
    kArrangeActorMarkers = 1U << 4,
    kArrangeArrows = 1U << 5,
  };
  enum PendingFlag : std::uint32_t {
    kPendingActors = 1U << 0,
    kPendingGl = 1U << 1,
    kPendingSsd = 1U << 2,
    kPendingMap = 1U << 3,
  };

  void AttachToContainer();
  void OnPropertyChange(Property property);
  void MarkArrange(std::uint32_t flags);
  void MarkMarkersForRefresh();
  SheetSource& Sheets();
  void ReleaseLoader();
  void ClearPieces();
  void UpdateActorMarkers();
  void HeadingRotation();
  std::uint64_t NodeKey(Component::Xml::DOM_Node* node);
  // A source's marker nodes with their keys and attributes, read once for
  // every list a pass fills from it.
  struct SourceScan {
    std::vector<Component::Xml::DOM_Node*> nodes;
    std::vector<std::uint64_t> keys;
    std::vector<MarkerAttributes> attributes;
  };
  SourceScan ScanSource(Property property);
  Tovi::FrameworkElement* CreateMarkerElement(const std::string& templateName);
  // The list's own creator (the node's attributes read here) and the
  // pass's, given the attributes its scan read.
  Tovi::FrameworkElement* CreateDataMarker(const std::string& argument, Component::Xml::DOM_Node* node,
                                           Tovi::FrameworkElement* existing, std::size_t index);
  Tovi::FrameworkElement* CreateDataMarker(const std::string& argument, Component::Xml::DOM_Node* node,
                                           Tovi::FrameworkElement* existing, std::size_t index,
                                           const MarkerAttributes& attributes);
  void AttachMarker(Tovi::FrameworkElement& element, bool oldStyle);
  void FullDataPass(ReuseList<Component::Xml::DOM_Node*>& list, const SourceScan& scan,
                    const std::string& argument, float drawOrder, bool oldStyle);
  void EmptyDataPass(ReuseList<Component::Xml::DOM_Node*>& list, bool clearIdle);
  // A data list's entries with elements, in slot order, as flat arrays for
  // the view test of every pan. Entries change only in a data pass, so the
  // index is made again after one (the pass count moves on).
  struct PlacementIndex {
    std::uint64_t passCount = 0;
    const void* slots = nullptr;
    std::size_t slotCount = 0;
    std::vector<MarkerEntry*> entries;
    std::vector<Tovi::FrameworkElement*> elements;
    std::vector<float> x;
    std::vector<float> z;
    // 1 for entries not to be shown (not used in the last pass, or hidden).
    std::vector<std::uint8_t> unshown;
    // The entry's `placed`: its element was placed since it came to it.
    std::vector<std::uint8_t> placed;
    // Entries by x (their positions here), and those whose x is no number.
    std::vector<std::uint32_t> byX;
    std::vector<float> sortedX;
    std::vector<std::uint32_t> unsortedX;
    // Scratch of a placement: whether only the element's visibility needs a
    // look (hidden before and still beyond the view, or not to be shown).
    std::vector<std::uint8_t> quick;
    // 1 where the last walk saw or left the element hidden, valid while the
    // control's visibility epoch is `hiddenEpoch` (kept when a data pass
    // leaves every entry its element).
    std::vector<std::uint8_t> hidden;
    std::uint64_t hiddenEpoch = 0;
    // Every per-entry column to `count` entries.
    void Resize(std::size_t count) {
      entries.resize(count);
      elements.resize(count);
      x.resize(count);
      z.resize(count);
      unshown.resize(count);
      placed.resize(count);
      // Padded to whole words of entries known hidden (see PlaceEntries).
      quick.assign((count + 7) / 8 * 8, 2);
      hidden.resize(count);
    }
  };
  void IndexEntries(ReuseList<Component::Xml::DOM_Node*>& list, PlacementIndex& index) const;
  void PlaceEntries(ReuseList<Component::Xml::DOM_Node*>& list, PlacementIndex& index,
                    const MapViewState& view);
  void PlaceArrows(ReuseList<Component::Xml::DOM_Node*>& list, const MapViewState& view);
  std::array<std::int32_t, 3> CurrentMap() const;

  CustomControlContext context_;
  std::unique_ptr<ExcelSheetSource> ownSheets_;
  std::array<std::int32_t, kPropertyCount> ints_{};
  std::array<float, kPropertyCount> floats_{};
  std::array<std::string, kPropertyCount> strings_{};
  std::array<Tovi::Xml::XmlElement*, kPropertyCount> sources_{};

  ReuseList<Element::TalmereElement*> actorMarkers_;
  ReuseList<Component::Xml::DOM_Node*> ssdMarkers_;
  ReuseList<Component::Xml::DOM_Node*> glMarkers_;
  ReuseList<Component::Xml::DOM_Node*> mapMarkers_;
  ReuseList<Component::Xml::DOM_Node*> oldSsdMarkers_;
  ReuseList<Component::Xml::DOM_Node*> oldGlMarkers_;
  PlacementIndex ssdIndex_;
  PlacementIndex glIndex_;
  PlacementIndex mapIndex_;
  // Data passes so far: an index made before the latest pass is stale.
  std::uint64_t dataPasses_ = 1;
  // The thread's visibility change count after the last walk, and an epoch
  // that moves on whenever a change other than the walks' own writes was
  // seen: hidden flags of an older epoch say nothing.
  std::uint64_t visibilityChangesSeen_ = 0;
  std::uint64_t visibilityEpoch_ = 1;
  std::unordered_map<const Component::Xml::DOM_Node*, std::uint64_t> nodeSerials_;
  std::uint64_t nextSerial_ = 1;
  std::vector<std::unique_ptr<Tovi::FrameworkElement>> ownedMarkers_;

  std::vector<std::int32_t> shownPieces_;
  Element::CustomControlElement* loaderElement_ = nullptr;
  std::unique_ptr<SSDReader> loader_;
  std::unique_ptr<MapLoadChecker> checker_;
  bool loaded_ = false;
  bool initialised_ = false;
  std::int32_t zoomStep_ = -1;
  float zoomStart_ = 1.0F;
  float zoom_ = 1.0F;
  float pixelsPerUnit_ = 1.0F;
  float referenceHeight_ = 0.0F;
  float questX_ = 0.0F;
  float questZ_ = 0.0F;
  float originX_ = 0.0F;
  float originY_ = 0.0F;
  float scrollX_ = 0.0F;
  float scrollY_ = 0.0F;
  float playerX_ = 0.0F;
  float playerZ_ = 0.0F;
  Tovi::RectTemplate<float> mapRect_{};
  Tovi::Size lastRenderSize_{};
  Tovi::Size lastArrangeSize_{};
  // The size the view is cut for: the last render's or arrange's.
  Tovi::Size viewSize_{};
  std::array<float, 4> move_{0.0F, 0.0F, 0.0F, 1.0F};
  Tovi::Media::TalmereImageSource gridAtlas_;
  Tovi::Media::TalmereImageSource mask_;
  Tovi::Media::TalmereImageSource privateArea1_;
  Tovi::Media::TalmereImageSource privateArea2_;
  Tovi::Media::TalmereImageSource glArea_;
  std::vector<std::unique_ptr<MapPiece>> pieces_;
  MapDrawList drawList_;
  std::unique_ptr<Tovi::Threading::Timer> timer_;
  Element::TalmereElement* player_ = nullptr;
  std::int32_t lastPieceStartRow_ = -1;
  std::array<std::int32_t, 3> playerMap_{-1, -1, 255};
  std::int32_t playerGroup_ = 0;
  std::string sparkleOverride_;
  std::array<std::int32_t, 3> displayedMap_{-1, -1, -1};
  std::uint32_t arrange_ = 0;
  std::uint32_t pending_ = kPendingActors;
  bool loadRequested_ = false;
  bool typeData_ = false;
  bool fixedView_ = false;
  bool debugMarkers_ = false;
  bool attached_ = false;
  std::uint32_t refusedMaps_ = 0;
};

}  // namespace Application::Main::ToviInterface::CustomControl
