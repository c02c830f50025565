#include "Application/Main/ToviInterface/CustomControl/MapScreenControl.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string_view>
#include <typeinfo>

#include "Application/Main/Element/BootElements.h"
#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/ElementFactory.h"
#include "Application/Main/Element/MapLayoutElement.h"
#include "Application/Main/Element/NamePlateInterface.h"
#include "Application/Main/Element/RelativeElement.h"
#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/ToviInterface/CustomControl/MapGeometry.h"
#include "Application/Main/ToviInterface/CustomControl/SheetSource.h"
#include "Component/source/Excel/ExcelModule.h"
#include "Component/source/Tovi/Common.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/Control.h"
#include "Component/source/Tovi/Controls/SparkleControl.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/DependencyPropertyInfo.h"
#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/XmlData/XmlNodes.h"
#include "Component/source/Xml/DOM_Node.h"

namespace Application::Main::ToviInterface::CustomControl {

using Component::Xml::DOM_Node;
using Yorb::Misc::Utf8String;

namespace {

enum class MapValueKind : std::uint8_t { kInt, kFloat, kBool, kString, kSource };

struct MapPropertyRow {
  const char* name;
  MapValueKind kind;
  const char* defaultText;
  // Read back as text.
  bool readable;
};

constexpr MapPropertyRow kMapPropertyRows[MapScreenControl::kPropertyCount] = {
    {"Function", MapValueKind::kInt, "0", false},
    {"Scale", MapValueKind::kFloat, "1", true},
    {"Region", MapValueKind::kInt, "-1", false},
    {"Layout", MapValueKind::kInt, "-1", false},
    {"Rect", MapValueKind::kInt, "-1", false},
    {"Ready", MapValueKind::kBool, "0", false},
    {"Marker", MapValueKind::kString, "", false},
    {"Filter", MapValueKind::kString, "", false},
    {"IsDisplayGrid", MapValueKind::kBool, "1", true},
    {"IsNorth", MapValueKind::kBool, "1", true},
    {"GlMarkerSource", MapValueKind::kSource, "", true},
    {"SsdMarkerSource", MapValueKind::kSource, "", true},
    {"MapMarkerSource", MapValueKind::kSource, "", true},
    {"TypeDataSource", MapValueKind::kSource, "", true},
    {"ActorMarkerDefaultTemplate", MapValueKind::kString, "", true},
    {"GlMarkerDefaultTemplate", MapValueKind::kString, "", true},
    {"SsdMarkerDefaultTemplate", MapValueKind::kString, "", true},
    {"DefaultSparkleFile", MapValueKind::kString, "", true},
    {"DefaultSparkleSequence", MapValueKind::kString, "", true},
    {"MaskImageId", MapValueKind::kInt, "-1", true},
    {"PrivateAreaImageId1", MapValueKind::kInt, "-1", true},
    {"PrivateAreaImageId2", MapValueKind::kInt, "-1", true},
    {"MaskImageWidth", MapValueKind::kFloat, "256", true},
    {"MaskImageHeight", MapValueKind::kFloat, "256", true},
    {"PrivateAreaImageWidth", MapValueKind::kFloat, "128", true},
    {"PrivateAreaImageMeter", MapValueKind::kFloat, "6", true},
    {"MarkerCenterControlName", MapValueKind::kString, "", true},
    {"DebugDisplayMarker", MapValueKind::kBool, "0", true},
    {"IsDisplayOldMarker", MapValueKind::kBool, "1", true},
    {"NorthTemplateName", MapValueKind::kString, "", true},
    {"AreaName1Label", MapValueKind::kString, "", true},
    {"AreaName2Label", MapValueKind::kString, "", true},
    {"AreaName3Label", MapValueKind::kString, "", true},
    {"AreaName1Column", MapValueKind::kInt, "0", true},
    {"AreaName2Column", MapValueKind::kInt, "0", true},
    {"AreaName3Column", MapValueKind::kInt, "0", true},
    {"GlAreaImageId", MapValueKind::kInt, "-1", true},
    {"DirectionSparkleFile", MapValueKind::kString, "", true},
    {"DirectionRadiusRatio", MapValueKind::kFloat, "0.7", true},
    {"DirectionPositionRatio", MapValueKind::kFloat, "0.5", true},
    {"DisplayMaskId", MapValueKind::kString, "", true},
    {"QuestMapIndex", MapValueKind::kInt, "-1", true},
};

template <std::size_t... I>
constexpr std::array<Tovi::DependencyProperty, sizeof...(I)> MakeMapRecords(std::index_sequence<I...>) {
  return {
      Tovi::DependencyProperty{kMapPropertyRows[I].name, static_cast<std::int32_t>(I),
                               std::string_view(kMapPropertyRows[I].name) == "IsDisplayGrid" ? 8U : 0U}...};
}

const std::array<Tovi::DependencyProperty, MapScreenControl::kPropertyCount>& MapRecords() {
  static const auto records = MakeMapRecords(std::make_index_sequence<MapScreenControl::kPropertyCount>());
  return records;
}

using MapTable = Tovi::DependencyPropertyInfo<MapScreenControl>;

const MapTable& MapScreenTable() {
  static const std::array<const Tovi::DependencyProperty*, MapScreenControl::kPropertyCount> list = [] {
    std::array<const Tovi::DependencyProperty*, MapScreenControl::kPropertyCount> pointers{};
    for (std::size_t i = 0; i < pointers.size(); ++i) pointers[i] = &MapRecords()[i];
    return pointers;
  }();
  static const MapTable table(list, &MapScreenControl::GetPropertyText, &MapScreenControl::SetPropertyText);
  return table;
}

constexpr const char* kMoveCommand = "MapScreen.Move";
constexpr const char* kDebugSparkleFile = "debug/pc_mark_sample.le.spk";
constexpr const char* kOldMarkerSparkle = "common/mapMarker.le.spk";
constexpr const char* kOldMarkerSequence = "m00010";
constexpr std::int32_t kDebugMapId = 101;
constexpr std::int32_t kZoomSteps = 6;
constexpr float kPanUnitsPerTick = 8.0F;
constexpr float kPadDeadZone = 0.1F;
constexpr float kAxisFull = 100.0F;
constexpr float kGridTextSize = 14.0F;
constexpr float kSsdDrawOrder = 0.1F;
constexpr float kGlDrawOrder = 0.2F;
constexpr float kMapDrawOrder = 0.0F;
constexpr float kOldDrawOrder = 0.4F;
constexpr std::array<float, 4> kGridTextColour{178.0F / 255.0F, 1.0F, 1.0F, 1.0F};
constexpr std::array<float, 4> kGridEdgeColour{64.0F / 255.0F, 50.0F / 255.0F, 40.0F / 255.0F,
                                               25.0F / 255.0F};
constexpr std::array<float, 4> kOpaqueWhite{1.0F, 1.0F, 1.0F, 1.0F};
constexpr std::size_t kFixedDrawCommands = 32;

// The move command made once, as the toolkit makes its commands by name.
Tovi::Input::RoutedCommand& MoveCommand() {
  static Tovi::Input::RoutedCommand* command =
      Tovi::Input::RoutedCommand::GetOrCreate(Utf8String(kMoveCommand));
  return *command;
}

// The value of the node's first attribute of that name (as GetAttribute
// finds it), null when it has none. Read in place: no attribute nodes and no
// name texts are made, since every data marker is read each pass.
const Component::Xml::DOM_String* FindNodeAttribute(const DOM_Node& node, std::string_view name) {
  if (!node.IsElement()) return nullptr;
  const Component::Xml::DOM_String* found = nullptr;
  static_cast<const Component::Xml::DOM_Element&>(node).VisitAttributes(
      [&found, name](const Component::Xml::DOM_String& attribute, const Component::Xml::DOM_String& value) {
        if (found == nullptr && attribute.Equals(name.data(), static_cast<std::uint32_t>(name.size()))) {
          found = &value;
        }
      });
  return found;
}

}  // namespace

// Taken in one pass over the node's attributes.
MarkerAttributes ReadMarkerAttributes(const DOM_Node& node) {
  MarkerAttributes found;
  if (!node.IsElement()) return found;
  static_cast<const Component::Xml::DOM_Element&>(node).VisitAttributes(
      [&found](const Component::Xml::DOM_String& attribute, const Component::Xml::DOM_String& value) {
        // By length first: most names are one byte, and no name is compared
        // with a text of another length.
        const Component::Xml::DOM_String** slot = nullptr;
        const char* name = attribute.GetBuffer();
        if (attribute.GetByteLength() == 1) {
          slot = name[0] == 'X' ? &found.x : name[0] == 'Y' ? &found.y : name[0] == 'Z' ? &found.z : nullptr;
        } else if (attribute.GetByteLength() == 6) {
          slot = attribute.Equals("Layout", 6)   ? &found.layout
                 : attribute.Equals("Radius", 6) ? &found.radius
                                                 : nullptr;
        }
        if (slot != nullptr && *slot == nullptr) *slot = &value;
      });
  return found;
}

// Each property is written as the general placement writes it, unless this
// entry wrote it before and the element holds that value still: the write
// would store nothing and tell no one. Markers outside the view stay hidden
// and a still view rewrites nothing.
void ApplyMarkerPlacement(MarkerEntry& entry, const MarkerPlacement& placement) {
  Tovi::FrameworkElement& element = *entry.element;
  if (placement.visible && placement.setsOpacity &&
      !(entry.opacityWritten && element.GetVisualOpacity() == placement.opacity)) {
    element.SetVisualOpacity(placement.opacity);
    entry.opacityWritten = true;
  }
  const Tovi::Visibility visibility =
      placement.visible ? Tovi::Visibility::Visible : Tovi::Visibility::Hidden;
  if (!(entry.placed && element.GetVisibility() == visibility)) element.SetVisibility(visibility);
  entry.placed = true;
  if (!placement.visible) return;
  const Tovi::Thickness margin{placement.margin[0], placement.margin[1], placement.margin[2],
                               placement.margin[3]};
  if (!(entry.marginWritten && element.GetMargin() == margin)) {
    element.SetMargin(margin);
    entry.marginWritten = true;
  }
}

namespace {

float AttributeFloat(const Component::Xml::DOM_String* value, float fallback) {
  return value == nullptr ? fallback : ParseMarkerNumber(value->GetBuffer(), value->GetByteLength());
}

// The markers this control makes without a template are sparkle controls
// of exactly that class: known by type identity, no cast search per marker
// and pass.
Tovi::Controls::SparkleControl* AsSparkle(Tovi::FrameworkElement& element) {
  if (typeid(element) == typeid(Tovi::Controls::SparkleControl)) {
    return static_cast<Tovi::Controls::SparkleControl*>(&element);
  }
  return dynamic_cast<Tovi::Controls::SparkleControl*>(&element);
}

// The dependency object a marker's node is, as its reference text would
// name it: none for a plain toolkit XML element (which is no dependency
// object), so the common case needs no cast search.
Tovi::DependencyObject* MarkerDataContext(DOM_Node& node) {
  if (typeid(node) == typeid(Tovi::Xml::XmlElement)) return nullptr;
  auto* element = dynamic_cast<Tovi::Xml::XmlElement*>(&node);
  return element != nullptr ? dynamic_cast<Tovi::DependencyObject*>(static_cast<Tovi::Object*>(element))
                            : nullptr;
}

float NodeFloat(const DOM_Node& node, const char* name, float fallback) {
  return AttributeFloat(FindNodeAttribute(node, name), fallback);
}

std::int32_t NodeInt(const DOM_Node& node, const char* name, std::int32_t fallback) {
  const Component::Xml::DOM_String* value = FindNodeAttribute(node, name);
  return value == nullptr ? fallback
                          : static_cast<std::int32_t>(std::strtol(value->GetBuffer(), nullptr, 10));
}

// A template name is a resource key: letters, digits and "_", ".", ":", "-".
bool IsTemplateIdentifier(const std::string& name) {
  if (name.empty()) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '.' || c == ':' || c == '-';
  });
}

}  // namespace

MapScreenControl::MapScreenControl(const CustomControlContext& context)
    : context_(context),
      actorMarkers_(
          [](Element::TalmereElement* element) { return static_cast<std::uint64_t>(element->GetId()); },
          [this](const std::string& argument, Element::TalmereElement* element,
                 Tovi::FrameworkElement* existing, std::size_t) -> Tovi::FrameworkElement* {
            static_cast<void>(element);
            return existing != nullptr ? existing : CreateMarkerElement(argument);
          }),
      ssdMarkers_([this](DOM_Node* node) { return NodeKey(node); },
                  [this](const std::string& a, DOM_Node* n, Tovi::FrameworkElement* e, std::size_t i) {
                    return CreateDataMarker(a, n, e, i);
                  }),
      glMarkers_([this](DOM_Node* node) { return NodeKey(node); },
                 [this](const std::string& a, DOM_Node* n, Tovi::FrameworkElement* e, std::size_t i) {
                   return CreateDataMarker(a, n, e, i);
                 }),
      mapMarkers_([this](DOM_Node* node) { return NodeKey(node); },
                  [this](const std::string& a, DOM_Node* n, Tovi::FrameworkElement* e, std::size_t i) {
                    return CreateDataMarker(a, n, e, i);
                  }),
      oldSsdMarkers_([this](DOM_Node* node) { return NodeKey(node); },
                     [this](const std::string& a, DOM_Node* n, Tovi::FrameworkElement* e, std::size_t i) {
                       return CreateDataMarker(a, n, e, i);
                     }),
      oldGlMarkers_([this](DOM_Node* node) { return NodeKey(node); },
                    [this](const std::string& a, DOM_Node* n, Tovi::FrameworkElement* e, std::size_t i) {
                      return CreateDataMarker(a, n, e, i);
                    }) {
  BuildTypePath<MapScreenControl>("MapScreenControl");
  AddPropertyData(this, MapScreenTable());
  static_cast<void>(MoveCommand());
  for (std::int32_t i = 0; i < kPropertyCount; ++i) {
    const MapPropertyRow& row = kMapPropertyRows[i];
    switch (row.kind) {
      case MapValueKind::kInt:
      case MapValueKind::kBool:
        ints_[i] = std::atoi(row.defaultText);
        break;
      case MapValueKind::kFloat:
        floats_[i] = static_cast<float>(std::atof(row.defaultText));
        break;
      case MapValueKind::kString:
      case MapValueKind::kSource:
        strings_[i] = row.defaultText;
        break;
    }
  }
  if (context_.sheets == nullptr) {
    ownSheets_ = std::make_unique<ExcelSheetSource>(
        context_.container != nullptr ? context_.container->GetExcelModule() : nullptr);
  }
  timer_ = std::make_unique<Tovi::Threading::Timer>(
      std::make_unique<Tovi::Threading::TimerCallback<MapScreenControl>>(this, &MapScreenControl::OnTick), 0,
      kTickPeriod, kTickPeriod);
  SetInt(kFunction, 0);
  SetFloat(kScale, 1.0F);
}

MapScreenControl::~MapScreenControl() {
  timer_.reset();
  if (loaderElement_ != nullptr) {
    loaderElement_->ClearReader();
    if (context_.container != nullptr) context_.container->RemoveElement(loaderElement_);
    loaderElement_ = nullptr;
  }
  loader_.reset();
  checker_.reset();
  ClearPieces();
  for (const std::unique_ptr<Tovi::FrameworkElement>& marker : ownedMarkers_) {
    RemoveLogicalChild(*marker);
    RemoveVisualChild(*marker);
  }
  ownedMarkers_.clear();
}

// --- properties ---

bool MapScreenControl::GetPropertyText(std::int32_t id, Utf8String& out) const {
  if (id < 0 || id >= kPropertyCount || !kMapPropertyRows[id].readable) {
    return false;
  }
  char text[64];
  switch (kMapPropertyRows[id].kind) {
    case MapValueKind::kInt:
      std::snprintf(text, sizeof(text), "%d", ints_[id]);
      out = Utf8String(text);
      return true;
    case MapValueKind::kBool:
      out = Utf8String(ints_[id] != 0 ? "True" : "False");
      return true;
    case MapValueKind::kFloat:
      Tovi::FormatLength(floats_[id], out);
      return true;
    case MapValueKind::kString:
      out = Utf8String(strings_[id].c_str());
      return true;
    case MapValueKind::kSource:
      if (sources_[id] != nullptr) {
        std::snprintf(text, sizeof(text), "0x%p", static_cast<const void*>(sources_[id]));
        out = Utf8String(text);
      } else {
        out = Utf8String();
      }
      return true;
  }
  return false;
}

bool MapScreenControl::SetPropertyText(std::int32_t id, const Utf8String& text,
                                       Tovi::ValueSource /*source*/) {
  if (id < 0 || id >= kPropertyCount) {
    return false;
  }
  const auto property = static_cast<Property>(id);
  switch (kMapPropertyRows[id].kind) {
    case MapValueKind::kInt:
      SetInt(property, Tovi::ParseInteger(text.GetBuffer()));
      return true;
    case MapValueKind::kBool:
      SetInt(property, Tovi::ParseBoolean(text.GetBuffer()) ? 1 : 0);
      return true;
    case MapValueKind::kFloat:
      SetFloat(property, Tovi::ParseLength(text.GetBuffer()));
      return true;
    case MapValueKind::kString:
      SetString(property, std::string(text.GetBuffer(), text.GetByteLength()));
      return true;
    case MapValueKind::kSource:
      SetDataSource(property, Tovi::ObjectFromTextAs<Tovi::Xml::XmlElement>(text.GetBuffer()));
      return true;
  }
  return false;
}

void MapScreenControl::SetInt(Property property, std::int32_t value) {
  const bool alwaysHandled = property == kDebugDisplayMarker;
  if (ints_[property] == value && !alwaysHandled) {
    if (property == kFunction || property == kDebugDisplayMarker) OnPropertyChange(property);
    return;
  }
  ints_[property] = value;
  OnPropertyChange(property);
}

void MapScreenControl::SetFloat(Property property, float value) {
  const bool changed = floats_[property] != value;
  floats_[property] = value;
  if (changed || property == kScale) OnPropertyChange(property);
}

void MapScreenControl::SetString(Property property, const std::string& value) {
  if (strings_[property] == value) return;
  strings_[property] = value;
  OnPropertyChange(property);
}

void MapScreenControl::SetDataSource(Property property, Tovi::Xml::XmlElement* source) {
  if (property == kGlMarkerSource && loaderElement_ != nullptr) {
    // Replies to queries for the old source are of no use any more.
  }
  sources_[property] = source;
  switch (property) {
    case kGlMarkerSource:
      pending_ |= kPendingGl;
      break;
    case kSsdMarkerSource:
      pending_ |= kPendingSsd;
      break;
    case kMapMarkerSource:
      pending_ |= kPendingMap;
      break;
    case kTypeDataSource:
      if (source != nullptr) typeData_ = true;
      pending_ |= kPendingActors;
      break;
    default:
      break;
  }
}

void MapScreenControl::OnPropertyChange(Property property) {
  switch (property) {
    case kScale:
      if (loaded_) {
        zoomStart_ = zoom_;
        zoomStep_ = 0;
      } else {
        SetCurrentZoom(floats_[kScale]);
      }
      break;
    case kReady:
      loadRequested_ = ints_[kReady] != 0;
      break;
    case kIsNorth:
      if (ints_[kIsNorth] != 0) {
        // North up again: the control's own turn is dropped.
        SetValueFromString("RenderTransform.AngleZ", Utf8String("0"), Tovi::Local);
      }
      break;
    case kMaskImageId:
      if (initialised_) mask_.SetImageNumber(ints_[kMaskImageId]);
      InvalidateVisual();
      break;
    case kPrivateAreaImageId1:
      if (initialised_) privateArea1_.SetImageNumber(ints_[kPrivateAreaImageId1]);
      InvalidateVisual();
      break;
    case kPrivateAreaImageId2:
      if (initialised_) privateArea2_.SetImageNumber(ints_[kPrivateAreaImageId2]);
      InvalidateVisual();
      break;
    case kGlAreaImageId:
      if (initialised_) glArea_.SetImageNumber(ints_[kGlAreaImageId]);
      InvalidateVisual();
      break;
    case kMaskImageWidth:
    case kMaskImageHeight:
    case kPrivateAreaImageWidth:
    case kPrivateAreaImageMeter:
    case kIsDisplayOldMarker:
      InvalidateVisual();
      break;
    case kDebugDisplayMarker:
      debugMarkers_ = true;
      sparkleOverride_ = kDebugSparkleFile;
      [[fallthrough]];
    case kMarkerCenterControlName:
      pending_ |= kPendingActors;
      MarkMarkersForRefresh();
      break;
    case kDisplayMaskId: {
      shownPieces_.clear();
      const std::string& text = strings_[kDisplayMaskId];
      const char* cursor = text.c_str();
      std::string normalised;
      while (*cursor != '\0' && shownPieces_.size() < kMaxDisplayMaskIds) {
        const char* comma = std::strchr(cursor, ',');
        const char* end = comma != nullptr ? comma : cursor + std::strlen(cursor);
        const std::string field(cursor, end);
        char* stop = nullptr;
        const long value = std::strtol(field.c_str(), &stop, 0);
        if (stop != field.c_str()) {
          shownPieces_.push_back(static_cast<std::int32_t>(value));
          if (!normalised.empty()) normalised += ",";
          normalised += std::to_string(static_cast<std::int32_t>(value));
        }
        if (comma == nullptr) break;
        cursor = comma + 1;
      }
      // The normalised form is written back without another change.
      strings_[kDisplayMaskId] = normalised;
      break;
    }
    case kQuestMapIndex:
      pending_ |= kPendingActors | kPendingSsd;
      break;
    default:
      break;
  }
}

void MapScreenControl::MarkArrange(std::uint32_t flags) {
  arrange_ |= flags;
  InvalidateArrange();
}

void MapScreenControl::MarkMarkersForRefresh() {
  pending_ |= kPendingGl | kPendingSsd | kPendingMap;
}

SheetSource& MapScreenControl::Sheets() {
  return context_.sheets != nullptr ? *context_.sheets : *ownSheets_;
}

// --- hooks ---

void MapScreenControl::OnInitialized() {
  FrameworkElement::OnInitialized();
  initialised_ = true;
  gridAtlas_.SetImageNumber(kGridAtlasImageId);
  const std::pair<Property, Tovi::Media::TalmereImageSource*> images[] = {
      {kMaskImageId, &mask_},
      {kPrivateAreaImageId1, &privateArea1_},
      {kPrivateAreaImageId2, &privateArea2_},
      {kGlAreaImageId, &glArea_}};
  for (const auto& [property, image] : images) {
    if (ints_[property] != -1) {
      image->SetImageNumber(ints_[property]);
      InvalidateVisual();
    }
  }
}

Tovi::Size MapScreenControl::MeasureOverride(const Tovi::Size& constraint) {
  return constraint;
}

Tovi::Size MapScreenControl::ArrangeOverride(const Tovi::Size& size) {
  if (!(size == lastArrangeSize_)) {
    lastArrangeSize_ = size;
    viewSize_ = size;
    MarkArrange(kArrangeActorMarkers | kArrangeGlMarkers | kArrangeSsdMarkers | kArrangeMapMarkers |
                kArrangeArrows);
  }
  ArrangeMarkers(size);
  return FrameworkElement::ArrangeOverride(size);
}

void MapScreenControl::OnExecuted(Tovi::RoutedEventArgs& args) {
  if (!args.IsHandled()) {
    if (auto* executed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args); executed != nullptr) {
      if (auto* routed = dynamic_cast<Tovi::Input::RoutedElementCommand*>(executed->command);
          routed != nullptr && routed->GetCommandName() == kMoveCommand) {
        SetMoveAxis(routed->GetParameter().value1, routed->GetParameter().value2);
        args.handled = 1;
      }
    }
  }
  FrameworkElement::OnExecuted(args);
}

void MapScreenControl::SetMoveAxis(std::int32_t x, std::int32_t y) {
  // The dead zone is taken after the division by the map's scale, so a
  // large map pans from a smaller deflection.
  float vx = static_cast<float>(x) / kAxisFull / pixelsPerUnit_;
  float vz = static_cast<float>(y) / kAxisFull / pixelsPerUnit_;
  if (std::sqrt(vx * vx + vz * vz) < kPadDeadZone) {
    vx = 0.0F;
    vz = 0.0F;
  }
  move_ = {vx, 0.0F, vz, 1.0F};
}

// --- tick ---

void MapScreenControl::AttachToContainer() {
  // Forms may be read on a loader thread; the container's elements are the
  // main thread's, so the control joins them from its first tick on.
  if (attached_ || context_.container == nullptr) return;
  attached_ = true;
  loaderElement_ = dynamic_cast<Element::CustomControlElement*>(
      context_.container->CreateElement(Element::ElementKind::kCustomControl));
  if (auto* layout = dynamic_cast<Element::MapLayoutElement*>(context_.container->GetMapLayoutElement())) {
    playerMap_[0] = static_cast<std::int32_t>(layout->GetMapId());
  }
}

void MapScreenControl::OnTick(int /*userData*/) {
  AttachToContainer();
  ApplyLoadedMap();
  if (ints_[kIsNorth] == 0) HeadingRotation();
  if (zoomStep_ >= 0) {
    ++zoomStep_;
    const float t = static_cast<float>(std::sin(zoomStep_ * std::numbers::pi / (2.0 * kZoomSteps)));
    SetCurrentZoom(zoomStart_ + (floats_[kScale] - zoomStart_) * t);
    if (zoomStep_ >= kZoomSteps) zoomStep_ = -1;
  }
  if (ints_[kFunction] == 0 && !fixedView_ && (move_[0] != 0.0F || move_[2] != 0.0F)) {
    const float f = kPanUnitsPerTick / zoom_;
    SetScrollPosition(scrollX_ + move_[0] * f, scrollY_ + move_[2] * f);
  }
  UpdateActorMarkers();
  if (loadRequested_ && ints_[kReady] != 0) {
    const bool wantsPlayer = ints_[kRegion] == -1 || ints_[kLayout] == -1 || ints_[kRect] == -1;
    if (wantsPlayer && (playerMap_[0] == -1 || playerMap_[1] == -1)) {
      if (debugMarkers_) {
        RequestMap(kDebugMapId, kDebugMapId, 0);
        loadRequested_ = false;
      }
    } else {
      if (debugMarkers_) {
        RequestMap(kDebugMapId, kDebugMapId, 0);
      } else {
        const std::array<std::int32_t, 3> map = CurrentMap();
        RequestMap(map[0], map[1], map[2]);
      }
      loadRequested_ = false;
    }
  }
  if (checker_ != nullptr) {
    checker_->Step(Sheets());
    if (checker_->GetFirstPieceRow() != -1) {
      if (checker_->GetCurrentRow() != lastPieceStartRow_) {
        lastPieceStartRow_ = checker_->GetCurrentRow();
        BeginLoad(checker_->GetWantedRegion(), checker_->GetWantedLayout(), checker_->GetWantedFloor(),
                  checker_->GetCurrentRow());
      }
      displayedMap_ = {
          checker_->GetFoundRegion(), checker_->GetFoundLayout(),
          checker_->GetFoundFloor() < 0 ? checker_->GetWantedFloor() : checker_->GetFoundFloor()};
      fixedView_ = checker_->GetFoundFloor() < 0;
    }
  }
  MarkArrange(kArrangeMapMarkers);
  if ((arrange_ & kArrangeView) != 0) UpdateView();
  UpdatePendingMarkers();
}

void MapScreenControl::UpdatePendingMarkers() {
  if ((pending_ & kPendingGl) != 0) UpdateGlMarkers();
  if ((pending_ & kPendingSsd) != 0) UpdateSsdMarkers();
  if ((pending_ & kPendingMap) != 0) UpdateMapMarkers();
}

std::array<std::int32_t, 3> MapScreenControl::CurrentMap() const {
  return {ints_[kRegion] == -1 ? playerMap_[0] : ints_[kRegion],
          ints_[kLayout] == -1 ? playerMap_[1] : ints_[kLayout],
          ints_[kRect] == -1 ? playerMap_[2] : (ints_[kRect] & 0xFF)};
}

void MapScreenControl::HeadingRotation() {
  auto* camera = context_.container != nullptr
                     ? dynamic_cast<Element::CameraElement*>(context_.container->GetCameraElement())
                     : nullptr;
  if (camera == nullptr) return;
  float degrees = std::fmod(static_cast<float>(camera->GetYaw() * 180.0 / std::numbers::pi), 360.0F);
  if (degrees < 0.0F) degrees += 360.0F;
  char text[32];
  std::snprintf(text, sizeof(text), "%f", static_cast<double>(degrees + 180.0F));
  SetValueFromString("RenderTransform.AngleZ", Utf8String(text), Tovi::Local);
}

void MapScreenControl::RequestMap(std::int32_t region, std::int32_t layout, std::int32_t floor) {
  if (checker_ == nullptr) checker_ = std::make_unique<MapLoadChecker>();
  checker_->Restart(region, layout, floor);
}

void MapScreenControl::BeginLoad(std::int32_t region, std::int32_t layout, std::int32_t floor,
                                 std::int32_t startRow) {
  ReleaseLoader();
  ClearPieces();
  loaded_ = false;
  SSDReader::Arguments arguments;
  arguments.region = region;
  arguments.layout = layout;
  arguments.floor = floor;
  arguments.areaNameColumns = {ints_[kAreaName1Column], ints_[kAreaName2Column], ints_[kAreaName3Column]};
  arguments.owner = this;
  arguments.startRow = startRow;
  arguments.layoutRow = ints_[kLayout];
  loader_ = std::make_unique<SSDReader>(arguments, &Sheets());
  if (loaderElement_ != nullptr) loaderElement_->SetReader(loader_.get());
}

void MapScreenControl::StepLoader() {
  if (loader_ != nullptr && !loader_->IsFinished()) loader_->Step(Sheets());
}

void MapScreenControl::ReleaseLoader() {
  if (loader_ == nullptr) return;
  const Property labels[] = {kAreaName1Label, kAreaName2Label, kAreaName3Label};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& name = strings_[labels[i]];
    if (name.empty()) continue;
    if (auto* block = dynamic_cast<Tovi::Controls::TextBlock*>(FindNameByPath(name, false, nullptr))) {
      block->SetText(Utf8String(loader_->GetAreaTexts()[i].c_str()));
    }
  }
  if (loaderElement_ != nullptr) loaderElement_->ClearReader();
  loader_.reset();
}

void MapScreenControl::ClearPieces() {
  pieces_.clear();
}

void MapScreenControl::ApplyLoadedMap() {
  if (loaded_ || loader_ == nullptr || !loader_->IsFinished()) return;
  if (loader_->HasMap() && loader_->GetPixelsPerUnit() <= 0) {
    // Every position divides by the map's scale: a row without one is no map.
    Tovi::DebugPrint(__FILE__, __LINE__, __func__, "map %d/%d/%d has no pixels per unit; not shown",
                     loader_->GetFoundRegion(), loader_->GetFoundLayout(), loader_->GetFoundFloor());
    ++refusedMaps_;
    ReleaseLoader();
    return;
  }
  originX_ = loader_->GetOriginX();
  originY_ = loader_->GetOriginY();
  const std::array<float, 4>& rect = loader_->GetMapRect();
  mapRect_ = {rect[0], rect[1], rect[2], rect[3]};
  pixelsPerUnit_ = loader_->HasMap() ? static_cast<float>(loader_->GetPixelsPerUnit()) : 1.0F;
  for (const MapPieceRecord& record : loader_->GetPieces()) {
    const bool shown = record[1] == -1 ||
                       std::find(shownPieces_.begin(), shownPieces_.end(), record[1]) != shownPieces_.end();
    if (!shown) continue;
    const Tovi::RectTemplate<float> pieceRect{static_cast<float>(record[2]), static_cast<float>(record[3]),
                                              static_cast<float>(record[4]), static_cast<float>(record[5])};
    if (!MapPiece::IsAcceptable(pieceRect)) {
      Tovi::DebugPrint(__FILE__, __LINE__, __func__, "map piece of %gx%g pixels has too many tiles; left out",
                       static_cast<double>(pieceRect.width), static_cast<double>(pieceRect.height));
      continue;
    }
    pieces_.push_back(std::make_unique<MapPiece>(record[1], record[0], pieceRect, originX_, originY_));
  }
  displayedMap_ = {loader_->GetFoundRegion(), loader_->GetFoundLayout(),
                   loader_->GetFoundFloor() < 0 ? loader_->GetWantedFloor() : loader_->GetFoundFloor()};
  fixedView_ = loader_->GetFoundFloor() < 0;
  if (ints_[kFunction] == 0) {
    if (ints_[kQuestMapIndex] >= 0) {
      SetScrollPosition(questX_, questZ_);
    } else if (displayedMap_ == playerMap_) {
      SetScrollPosition(playerX_, playerZ_);
    } else {
      SetScrollPosition(mapRect_.width / pixelsPerUnit_ / 2.0F + originX_,
                        mapRect_.height / pixelsPerUnit_ / 2.0F + originY_);
    }
  }
  ReleaseLoader();
  loaded_ = true;
  MarkArrange(kArrangeView);
  MarkMarkersForRefresh();
  pending_ |= kPendingActors;
}

MapViewState MapScreenControl::GetViewState(const Tovi::Size& size) const {
  MapViewState view;
  view.zoom = zoom_;
  view.pixelsPerUnit = pixelsPerUnit_;
  view.originX = originX_;
  view.originY = originY_;
  view.scrollX = scrollX_;
  view.scrollY = scrollY_;
  view.width = size.width;
  view.height = size.height;
  view.mapRect = mapRect_;
  return view;
}

void MapScreenControl::UpdateView() {
  if (!loaded_) return;
  arrange_ &= ~static_cast<std::uint32_t>(kArrangeView);
  const Tovi::Size size = viewSize_;
  MapViewState view = GetViewState(size);
  if (!fixedView_ && ClampScroll(view)) {
    scrollX_ = view.scrollX;
    scrollY_ = view.scrollY;
    MarkArrange(kArrangeMapMarkers | kArrangeSsdMarkers | kArrangeGlMarkers | kArrangeActorMarkers);
  }
  const Tovi::Point centre = ViewCentre(view, fixedView_);
  for (const std::unique_ptr<MapPiece>& piece : pieces_) {
    piece->UpdateTiles(centre.x, centre.y, size.width / zoom_, size.height / zoom_);
  }
  InvalidateVisual();
}

void MapScreenControl::SetCurrentZoom(float zoom) {
  zoom_ = zoom;
  MarkArrange(kArrangeMapMarkers | kArrangeSsdMarkers | kArrangeGlMarkers | kArrangeActorMarkers |
              kArrangeView);
}

void MapScreenControl::SetScrollPosition(float x, float y) {
  scrollX_ = x;
  scrollY_ = y;
  MarkArrange(kArrangeMapMarkers | kArrangeSsdMarkers | kArrangeGlMarkers | kArrangeActorMarkers |
              kArrangeView);
}

void MapScreenControl::SetPlayerPosition(float x, float z) {
  playerX_ = x;
  playerZ_ = z;
  MarkArrange(kArrangeArrows);
}

// --- drawing ---

const MapDrawList& MapScreenControl::RecordDrawing(const Tovi::Size& size) {
  using Kind = MapDrawCommand::Kind;
  MapDrawList& list = drawList_;
  if (!loaded_) {
    list.clear();
    return list;
  }
  if (!(size == lastRenderSize_)) {
    viewSize_ = size;
    UpdateView();
    lastRenderSize_ = size;
  }
  // Over the last render's commands: every field of a command's kind is
  // written below, whatever it held.
  MapDrawListWriter writer(list);
  const float w = size.width;
  const float h = size.height;
  writer.Add(Kind::kPushClip).rect = {0.0F, 0.0F, w, h};
  MapDrawCommand& centre = writer.Add(Kind::kPushTranslate);
  centre.x = w / 2.0F;
  centre.y = h / 2.0F;
  const MapViewState view = GetViewState(size);
  const Tovi::Point viewCentre = ViewCentre(view, fixedView_);
  MapDrawCommand& mapTransform = writer.Add(Kind::kPushMapTransform);
  mapTransform.scale = zoom_;
  mapTransform.x = viewCentre.x;
  mapTransform.y = viewCentre.y;
  const bool masked = mask_.GetImageNumber() != Tovi::Media::TalmereImageSource::kNone;
  std::size_t tiles = 0;
  for (const std::unique_ptr<MapPiece>& piece : pieces_) tiles += piece->GetTiles().size();
  // Three commands a tile and the fixed ones (a grid may add more).
  list.reserve(3 * tiles + kFixedDrawCommands);
  const float s = std::min(w, h);
  const float k = s > 0.0F ? (h <= w ? floats_[kMaskImageHeight] : floats_[kMaskImageWidth]) / s : 0.0F;
  const Tovi::RectTemplate<float> whole{0.0F, 0.0F, kTileSize, kTileSize};
  for (const std::unique_ptr<MapPiece>& piece : pieces_) {
    for (const auto& [key, tile] : piece->GetTiles()) {
      const Tovi::RectTemplate<float>& rect = tile->GetRect();
      MapDrawCommand& push = writer.Add(Kind::kPushTranslate);
      push.x = rect.x;
      push.y = rect.y;
      MapDrawCommand& image = writer.Add(masked ? Kind::kMaskedImage : Kind::kImage);
      image.imageId = tile->GetImageId();
      image.image = &tile->GetImage();
      image.destination = whole;
      image.source = whole;
      if (masked) {
        image.maskId = mask_.GetImageNumber();
        image.mask = &mask_;
        image.maskSource = {(zoom_ * rect.x + s / 2.0F - zoom_ * viewCentre.x) * k,
                            (zoom_ * rect.y + s / 2.0F - zoom_ * viewCentre.y) * k, kTileSize * zoom_ * k,
                            kTileSize * zoom_ * k};
        image.colour = kOpaqueWhite;
      }
      writer.Add(Kind::kPop);
    }
  }
  writer.Add(Kind::kPop);
  if (ints_[kIsDisplayGrid] != 0) {
    const RulerGrid grid = BuildRulerGrid(view);
    // The grid is drawn from the control's top-left corner, under the centre
    // translation.
    for (const GridLine& line : grid.lines) {
      MapDrawCommand& image = writer.Add(Kind::kImage);
      image.imageId = gridAtlas_.GetImageNumber();
      image.image = &gridAtlas_;
      image.destination = {line.destination.x - w / 2.0F, line.destination.y - h / 2.0F,
                           line.destination.width, line.destination.height};
      image.source = line.source;
    }
    for (const GridLabel& label : grid.columnLabels) {
      MapDrawCommand& text = writer.Add(Kind::kText);
      text.text = label.text;
      text.x = label.centre - w / 2.0F;
      text.y = 2.0F - h / 2.0F;
      text.scale = kGridTextSize;
      text.colour = kGridTextColour;
      text.edge = kGridEdgeColour;
    }
    for (const GridLabel& label : grid.rowLabels) {
      MapDrawCommand& text = writer.Add(Kind::kText);
      text.text = label.text;
      text.x = 10.0F - w / 2.0F;
      text.y = label.centre - h / 2.0F;
      text.scale = kGridTextSize;
      text.colour = kGridTextColour;
      text.edge = kGridEdgeColour;
    }
  }
  if (glArea_.GetImageNumber() != Tovi::Media::TalmereImageSource::kNone) {
    const float f0 = floats_[kPrivateAreaImageWidth];
    for (ReuseList<DOM_Node*>* markers : {&glMarkers_, &ssdMarkers_, &mapMarkers_}) {
      for (const auto& [key, slot] : markers->GetSlots()) {
        const MarkerEntry& entry = slot.entry;
        if (!entry.used || !entry.shown || !entry.flag || !(entry.radius > 0.0F)) continue;
        MapDrawCommand& push = writer.Add(Kind::kPushTranslate);
        push.x = (entry.x - scrollX_) * zoom_ * pixelsPerUnit_;
        push.y = (entry.z - scrollY_) * zoom_ * pixelsPerUnit_;
        const float f = entry.radius * 2.0F / floats_[kPrivateAreaImageMeter] * zoom_ * pixelsPerUnit_;
        MapDrawCommand& image = writer.Add(Kind::kImage);
        image.imageId = glArea_.GetImageNumber();
        image.image = &glArea_;
        image.source = {0.0F, 0.0F, f0, f0};
        image.destination = {-f0 * f / 2.0F, -f0 * f / 2.0F, f0 * f, f0 * f};
        writer.Add(Kind::kPop);
      }
    }
  }
  writer.Add(Kind::kPop);
  writer.Add(Kind::kPop);
  writer.Finish();
  return list;
}

void MapScreenControl::ReleaseDrawList() {
  MapDrawList().swap(drawList_);
}

void MapScreenControl::OnRender(Tovi::DrawingContext& context) {
  if (!loaded_) return;
  ReplayMapDrawList(RecordDrawing(GetRenderSize()), context);
}

// --- markers ---

std::uint64_t MapScreenControl::NodeKey(DOM_Node* node) {
  const auto [found, inserted] = nodeSerials_.try_emplace(node, nextSerial_);
  if (inserted) ++nextSerial_;
  return found->second;
}

MapScreenControl::SourceScan MapScreenControl::ScanSource(Property property) {
  SourceScan scan;
  if (sources_[property] == nullptr) return scan;
  for (DOM_Node* child : sources_[property]->GetChildren()) {
    if (child->GetNodeType() == DOM_Node::kElementNode || child->GetNodeType() == DOM_Node::kCommentNode) {
      scan.nodes.push_back(child);
      scan.keys.push_back(NodeKey(child));
      scan.attributes.push_back(ReadMarkerAttributes(*child));
    }
  }
  return scan;
}

Tovi::FrameworkElement* MapScreenControl::CreateMarkerElement(const std::string& templateName) {
  std::unique_ptr<Tovi::FrameworkElement> element;
  if (!templateName.empty()) {
    // The template is applied by its resource name; the name is a key, never
    // markup, so data naming a template cannot add elements of its own.
    if (!IsTemplateIdentifier(templateName)) return nullptr;
    auto control = std::make_unique<Tovi::Controls::ContentControl>();
    control->SetValueFromString("Template", Utf8String(templateName.c_str()), Tovi::Local);
    element = std::move(control);
  } else {
    auto sparkle = std::make_unique<Tovi::Controls::SparkleControl>();
    sparkle->SetIsHitTestVisible(false);
    element = std::move(sparkle);
  }
  ownedMarkers_.push_back(std::move(element));
  return ownedMarkers_.back().get();
}

Tovi::FrameworkElement* MapScreenControl::CreateDataMarker(const std::string& argument, DOM_Node* node,
                                                           Tovi::FrameworkElement* existing,
                                                           std::size_t index) {
  return CreateDataMarker(argument, node, existing, index,
                          node != nullptr ? ReadMarkerAttributes(*node) : MarkerAttributes{});
}

Tovi::FrameworkElement* MapScreenControl::CreateDataMarker(const std::string& argument, DOM_Node* node,
                                                           Tovi::FrameworkElement* existing,
                                                           std::size_t index,
                                                           const MarkerAttributes& attributes) {
  if (node == nullptr || node->GetNodeType() == DOM_Node::kCommentNode) return nullptr;
  const auto make = [&]() { return existing != nullptr ? existing : CreateMarkerElement(argument); };
  if (attributes.layout != nullptr) {
    const std::int32_t quest = ints_[kQuestMapIndex];
    if (quest >= 0 && static_cast<std::size_t>(quest) != index) return nullptr;
    return make();
  }
  if (attributes.y != nullptr) return make();
  // On the player's map only.
  return CurrentMap() == playerMap_ ? make() : nullptr;
}

void MapScreenControl::AttachMarker(Tovi::FrameworkElement& element, bool oldStyle) {
  if (element.GetLogicalParent() != nullptr) return;
  element.SetHorizontalAlignment(Tovi::HorizontalAlignment::Center);
  element.SetVerticalAlignment(oldStyle ? Tovi::VerticalAlignment::Bottom : Tovi::VerticalAlignment::Center);
  AddVisualChild(element);
  AddLogicalChild(element);
  if (oldStyle) {
    element.SetValueFromString("RenderTransform", Utf8String("RotateTransform"), Tovi::Local);
    if (auto* sparkle = dynamic_cast<Tovi::Controls::SparkleControl*>(&element)) {
      sparkle->SetSource(Utf8String(kOldMarkerSparkle));
      sparkle->SetSequence(Utf8String(kOldMarkerSequence));
    }
  }
}

void MapScreenControl::FullDataPass(ReuseList<DOM_Node*>& list, const SourceScan& scan,
                                    const std::string& argument, float drawOrder, bool oldStyle) {
  ++dataPasses_;
  list.BeginPass();
  list.Update(
      scan.nodes, argument, [&scan](DOM_Node*, std::size_t index) { return scan.keys[index]; },
      [this, &scan](const std::string& a, DOM_Node* n, Tovi::FrameworkElement* e, std::size_t i) {
        return CreateDataMarker(a, n, e, i, scan.attributes[i]);
      });
  // The sparkle texts are the same for every marker of the pass.
  const Utf8String sparkleFile(
      (!sparkleOverride_.empty() ? sparkleOverride_ : strings_[kDefaultSparkleFile]).c_str());
  const Utf8String sparkleSequence(strings_[kDefaultSparkleSequence].c_str());
  for (auto& [key, slot] : list.GetSlots()) {
    MarkerEntry& entry = slot.entry;
    if (entry.element == nullptr) continue;
    if (!entry.used) {
      if (!oldStyle) entry.element->SetDataContext(nullptr);
      continue;
    }
    AttachMarker(*entry.element, oldStyle);
    DOM_Node& node = *slot.item;
    const MarkerAttributes& attributes = scan.attributes[slot.index];
    if (oldStyle) {
      entry.x = AttributeFloat(attributes.x, 0.0F);
      entry.z = AttributeFloat(attributes.y, 0.0F);
      entry.height = std::numeric_limits<float>::quiet_NaN();
      entry.element->SetDrawOrder(kOldDrawOrder);
      continue;
    }
    if (!argument.empty()) {
      entry.element->SetValueFromString("Template", Utf8String(argument.c_str()), Tovi::Local);
    } else if (auto* sparkle = AsSparkle(*entry.element)) {
      sparkle->SetSource(sparkleFile);
      sparkle->SetSequence(sparkleSequence);
    }
    // Typed writes: the same values the property texts would parse to,
    // without formatting and parsing a text per marker and pass. A data
    // context is a dependency object; a node that is not one gives none.
    entry.element->SetDataContext(MarkerDataContext(node));
    entry.element->SetDrawOrder(drawOrder);
    entry.x = AttributeFloat(attributes.x, 0.0F);
    entry.z = AttributeFloat(attributes.z, 0.0F);
    entry.height = std::numeric_limits<float>::quiet_NaN();
    if (attributes.layout == nullptr || attributes.layout->GetByteLength() == 0) {
      entry.height = AttributeFloat(attributes.y, 0.0F);
    }
    entry.radius = AttributeFloat(attributes.radius, 0.0F);
    entry.flag = attributes.radius != nullptr;
  }
}

void MapScreenControl::EmptyDataPass(ReuseList<DOM_Node*>& list, bool clearIdle) {
  ++dataPasses_;
  list.BeginPass();
  list.Update({}, std::string());
  if (clearIdle) list.ForEachIdle([](Tovi::FrameworkElement& element) { element.SetDataContext(nullptr); });
}

void MapScreenControl::UpdateSsdMarkers() {
  const std::int32_t quest = ints_[kQuestMapIndex];
  Tovi::Xml::XmlElement* source = sources_[kSsdMarkerSource];
  if (quest >= 0 && source != nullptr) {
    // An index past the nodes chooses no map (it would read past the list).
    if (static_cast<std::size_t>(quest) < source->GetChildCount()) {
      const DOM_Node& node = *source->GetChildAt(static_cast<std::size_t>(quest));
      ints_[kRegion] = NodeInt(node, "Region", -1);
      ints_[kLayout] = NodeInt(node, "Layout", -1);
      ints_[kRect] = NodeInt(node, "Floor", -1);
      loadRequested_ = true;
      const float x = NodeFloat(node, "X", 0.0F);
      const float z = NodeFloat(node, "Z", 0.0F);
      if (x != questX_ || z != questZ_) {
        questX_ = x;
        questZ_ = z;
        SetScrollPosition(x, z);
      }
    }
  }
  if (quest < 0 && (pending_ & kPendingActors) != 0) return;
  if (source != nullptr) {
    const SourceScan scan = ScanSource(kSsdMarkerSource);
    FullDataPass(ssdMarkers_, scan, strings_[kSsdMarkerDefaultTemplate], kSsdDrawOrder, false);
    FullDataPass(oldSsdMarkers_, scan, std::string(), kOldDrawOrder, true);
  } else {
    EmptyDataPass(ssdMarkers_, true);
    EmptyDataPass(oldSsdMarkers_, false);
  }
  MarkArrange(kArrangeSsdMarkers);
  InvalidateVisual();
  pending_ &= ~static_cast<std::uint32_t>(kPendingSsd);
}

void MapScreenControl::UpdateMapMarkers() {
  if ((pending_ & kPendingActors) != 0 || !loaded_) return;
  if (sources_[kMapMarkerSource] != nullptr) {
    FullDataPass(mapMarkers_, ScanSource(kMapMarkerSource), strings_[kSsdMarkerDefaultTemplate],
                 kMapDrawOrder, false);
  } else {
    EmptyDataPass(mapMarkers_, true);
  }
  MarkArrange(kArrangeMapMarkers);
  InvalidateVisual();
  pending_ &= ~static_cast<std::uint32_t>(kPendingMap);
}

void MapScreenControl::UpdateGlMarkers() {
  if ((pending_ & kPendingActors) != 0) return;
  if (displayedMap_ == playerMap_ && sources_[kGlMarkerSource] != nullptr) {
    const SourceScan scan = ScanSource(kGlMarkerSource);
    FullDataPass(glMarkers_, scan, strings_[kGlMarkerDefaultTemplate], kGlDrawOrder, false);
    FullDataPass(oldGlMarkers_, scan, std::string(), kOldDrawOrder, true);
  } else {
    EmptyDataPass(glMarkers_, true);
    EmptyDataPass(oldGlMarkers_, false);
  }
  MarkArrange(kArrangeGlMarkers);
  InvalidateVisual();
  pending_ &= ~static_cast<std::uint32_t>(kPendingGl);
}

void MapScreenControl::UpdateActorMarkers() {
  std::vector<Element::TalmereElement*> characters;
  if (loaderElement_ != nullptr) loaderElement_->CollectCharacters(characters);
  player_ = characters.empty() ? nullptr : characters.front();
  if (auto* relative = dynamic_cast<Element::RelativeElement*>(player_)) {
    const Element::RelativeElement::Position position = relative->GetPosition(true);
    SetPlayerPosition(position[0], position[2]);
    referenceHeight_ = position[1];
    std::array<std::int32_t, 3> map = playerMap_;
    if (auto* layout = context_.container != nullptr ? dynamic_cast<Element::MapLayoutElement*>(
                                                           context_.container->GetMapLayoutElement())
                                                     : nullptr) {
      map[0] = static_cast<std::int32_t>(layout->GetMapId());
    }
    if (map != playerMap_) {
      playerMap_ = map;
      if (ints_[kQuestMapIndex] < 0) {
        MarkMarkersForRefresh();
        if (ints_[kRegion] == -1 || ints_[kLayout] == -1 || ints_[kRect] == -1) {
          SetScrollPosition(playerX_, playerZ_);
          loadRequested_ = true;
        }
      }
    }
    if (ints_[kFunction] != 0) SetScrollPosition(playerX_, playerZ_);
  }
  if ((ints_[kFunction] == 0 && displayedMap_ != playerMap_) || ints_[kQuestMapIndex] >= 0)
    characters.clear();
  if (!typeData_) return;
  pending_ &= ~static_cast<std::uint32_t>(kPendingActors);
  if (!strings_[kFilter].empty() && !characters.empty()) characters.resize(1);
  actorMarkers_.BeginPass();
  actorMarkers_.Update(characters, strings_[kActorMarkerDefaultTemplate]);
  for (auto& [key, slot] : actorMarkers_.GetSlots()) {
    MarkerEntry& entry = slot.entry;
    if (entry.element == nullptr) continue;
    if (!entry.used) {
      entry.element->SetDataContext(nullptr);
      continue;
    }
    AttachMarker(*entry.element, false);
    entry.element->SetDrawOrder(0.3F);
    if (auto* relative = dynamic_cast<Element::RelativeElement*>(slot.item)) {
      const Element::RelativeElement::Position position = relative->GetPosition(true);
      entry.x = position[0];
      entry.z = position[2];
      entry.height = position[1];
    }
  }
  MarkArrange(kArrangeActorMarkers);
}

void MapScreenControl::IndexEntries(ReuseList<DOM_Node*>& list, PlacementIndex& index) const {
  auto& slots = list.GetSlots();
  index.passCount = dataPasses_;
  index.slots = slots.data();
  index.slotCount = slots.size();
  const std::size_t before = index.elements.size();
  index.Resize(slots.size());
  std::size_t count = 0;
  // A data pass writes no visibility: when every place keeps its element,
  // what the last walk knew of them holds.
  bool sameElements = true;
  for (auto& [key, slot] : slots) {
    MarkerEntry& entry = slot.entry;
    if (entry.element == nullptr) continue;
    index.entries[count] = &entry;
    sameElements = sameElements && count < before && index.elements[count] == entry.element;
    index.elements[count] = entry.element;
    index.x[count] = entry.x;
    index.z[count] = entry.z;
    index.unshown[count] = static_cast<std::uint8_t>(!entry.used || !entry.shown);
    index.placed[count] = static_cast<std::uint8_t>(entry.placed);
    ++count;
  }
  sameElements = sameElements && count == before;
  index.Resize(count);
  if (!sameElements) index.hidden.assign(count, 0);
  // A pass over the same nodes mostly keeps the positions: the last order
  // stays when it still sorts them.
  const float* x = index.x.data();
  bool sorted = index.byX.size() + index.unsortedX.size() == count;
  index.sortedX.resize(index.byX.size());
  float previous = -std::numeric_limits<float>::infinity();
  for (std::size_t k = 0; sorted && k < index.byX.size(); ++k) {
    const float here = x[index.byX[k]];
    sorted = previous <= here;  // false for a NaN as well
    index.sortedX[k] = here;
    previous = here;
  }
  for (std::size_t k = 0; sorted && k < index.unsortedX.size(); ++k)
    sorted = std::isnan(x[index.unsortedX[k]]);
  if (!sorted) {
    std::vector<std::pair<float, std::uint32_t>> order;
    order.reserve(count);
    index.unsortedX.clear();
    for (std::size_t i = 0; i < count; ++i) {
      if (std::isnan(x[i])) {
        index.unsortedX.push_back(static_cast<std::uint32_t>(i));
      } else {
        order.emplace_back(x[i], static_cast<std::uint32_t>(i));
      }
    }
    std::sort(order.begin(), order.end());
    index.byX.resize(order.size());
    index.sortedX.resize(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      index.byX[k] = order[k].second;
      index.sortedX[k] = order[k].first;
    }
  }
}

void MapScreenControl::PlaceEntries(ReuseList<DOM_Node*>& list, PlacementIndex& index,
                                    const MapViewState& view) {
  if (index.passCount != dataPasses_ || index.slots != list.GetSlots().data() ||
      index.slotCount != list.GetSlots().size()) {
    IndexEntries(list, index);
  }
  const bool masked = ints_[kMaskImageId] != -1;
  const std::size_t count = index.entries.size();
  // Local copies: the writes below cannot move them, so the walk keeps them
  // in registers.
  MarkerEntry* const* const entries = index.entries.data();
  Tovi::FrameworkElement* const* const elements = index.elements.data();
  const std::uint8_t* const unshown = index.unshown.data();
  std::uint8_t* const placed = index.placed.data();
  std::uint8_t* const quick = index.quick.data();
  const MarkerViewTest test(view);
  std::size_t first = 0;
  std::size_t last = 0;
  if (FindWithinWidth(test, index.sortedX.data(), index.sortedX.size(), first, last)) {
    // Only the markers within the view's width need the whole test; the
    // others are beyond it.
    std::copy(placed, placed + count, quick);
    const auto mark = [&](std::uint32_t i) {
      quick[i] = static_cast<std::uint8_t>(
          (static_cast<std::uint8_t>(test.IsOutside(index.x[i], index.z[i])) | unshown[i]) & placed[i]);
    };
    for (std::size_t k = first; k < last; ++k) mark(index.byX[k]);
    for (const std::uint32_t i : index.unsortedX) mark(i);
  } else {
    TestOutside(test, index.x.data(), index.z.data(), count, quick);
    for (std::size_t i = 0; i < count; ++i) {
      quick[i] = static_cast<std::uint8_t>((quick[i] | unshown[i]) & placed[i]);
    }
  }
  // Hidden and placed before, and beyond the view or not to be shown: the
  // element's visibility is all to look at. While no element's visibility
  // changed on the thread but by the walks' own writes, an element a walk
  // saw or left hidden is hidden still, and is not looked at either.
  const Tovi::ThreadContext* thread = Tovi::ThreadContext::Get();
  const std::uint64_t start = thread != nullptr ? thread->GetVisibilityChanges() : 0;
  if (thread == nullptr || start != visibilityChangesSeen_) ++visibilityEpoch_;
  std::uint8_t* const hidden = index.hidden.data();
  if (index.hiddenEpoch != visibilityEpoch_) {
    std::fill(hidden, hidden + count, std::uint8_t{0});
    index.hiddenEpoch = visibilityEpoch_;
  }
  for (std::size_t i = 0; i < count; ++i)
    quick[i] = static_cast<std::uint8_t>(quick[i] + (quick[i] & hidden[i]));
  std::uint64_t own = 0;
  const auto apply = [&own, elements](std::size_t i, MarkerEntry& entry, const MarkerPlacement& placement) {
    const Tovi::Visibility before = elements[i]->GetVisibility();
    ApplyMarkerPlacement(entry, placement);
    const Tovi::Visibility after = elements[i]->GetVisibility();
    own += before != after ? 1 : 0;
    return after == Tovi::Visibility::Hidden;
  };
  const auto visit = [&](std::size_t i) {
    // 1: hidden if its element says so. Most markers are off the view and
    // were hidden by the last placement already: nothing to compute or
    // write for them.
    if (quick[i] == 1 && elements[i]->GetVisibility() == Tovi::Visibility::Hidden) {
      hidden[i] = 1;
      return;
    }
    MarkerEntry& entry = *entries[i];
    placed[i] = 1;
    if (unshown[i] != 0 || test.IsOutside(entry.x, entry.z)) {
      if (!(entry.placed && entry.element->GetVisibility() == Tovi::Visibility::Hidden)) {
        hidden[i] = static_cast<std::uint8_t>(apply(i, entry, MarkerPlacement{}));
      } else {
        hidden[i] = 1;
      }
      return;
    }
    hidden[i] = static_cast<std::uint8_t>(
        apply(i, entry, PlaceMarker(view, entry.x, entry.z, masked, referenceHeight_, entry.height)));
  };
  // Eight entries at a time: those known hidden (2) are passed over without
  // a look, the others visited in slot order.
  static_assert(std::endian::native == std::endian::little, "entry bytes are read as one word");
  constexpr std::uint64_t kAllKnownHidden = 0x0202020202020202ULL;
  for (std::size_t base = 0; base < count; base += 8) {
    // The column is padded with known-hidden bytes to whole words.
    std::uint64_t word = 0;
    std::memcpy(&word, quick + base, sizeof(word));
    for (std::uint64_t todo = word ^ kAllKnownHidden; todo != 0;) {
      const int bit = std::countr_zero(todo) & ~7;
      todo &= ~(std::uint64_t{0xFF} << bit);
      visit(base + static_cast<std::size_t>(bit / 8));
    }
  }
  const std::uint64_t end = thread != nullptr ? thread->GetVisibilityChanges() : 0;
  // A change the walk's writes do not account for (a handler's, say) may
  // have shown a marker already passed.
  if (thread == nullptr || end != start + own) ++visibilityEpoch_;
  visibilityChangesSeen_ = end;
}

void MapScreenControl::PlaceArrows(ReuseList<DOM_Node*>& list, const MapViewState& view) {
  const bool masked = ints_[kMaskImageId] != -1;
  const float w = view.width;
  const float h = view.height;
  const float scale = zoom_ * pixelsPerUnit_;
  const float m = std::min(w / 2.0F, h / 2.0F);
  const float ratio = floats_[kDirectionRadiusRatio];
  for (auto& [key, slot] : list.GetSlots()) {
    MarkerEntry& entry = slot.entry;
    if (entry.element == nullptr || !entry.used || !entry.shown) continue;
    const float t = (entry.x - scrollX_) * scale;
    const float u = (entry.z - scrollY_) * scale;
    const float d = std::sqrt(t * t + u * u);
    const bool outside = masked ? d >= ratio * m
                                : (t < -ratio * w / 2.0F || t > ratio * w / 2.0F || u < -ratio * h / 2.0F ||
                                   u > ratio * h / 2.0F);
    if (!outside || ints_[kIsDisplayOldMarker] == 0) {
      entry.element->SetVisibility(Tovi::Visibility::Hidden);
      continue;
    }
    const float qx = w / 2.0F + (playerX_ - scrollX_) * scale;
    const float qy = h / 2.0F + (playerZ_ - scrollY_) * scale;
    const float r = floats_[kDirectionPositionRatio] * m;
    entry.element->SetVisibility(Tovi::Visibility::Visible);
    entry.element->SetMargin(Tovi::Thickness{qx, qy - r, w - qx, h - (qy - r)});
    char text[32];
    std::snprintf(text, sizeof(text), "%f",
                  static_cast<double>(ArrowAngle(entry.x - playerX_, entry.z - playerZ_)));
    entry.element->SetValueFromString("RenderTransform.AngleZ", Utf8String(text), Tovi::Local);
    const float height = entry.element->GetRenderSize().height;
    entry.element->SetRenderTransformOrigin(Tovi::Point{0.5F, height > 0.0F ? r / height + 1.0F : 1.0F});
  }
}

void MapScreenControl::ArrangeMarkers(const Tovi::Size& size) {
  const MapViewState view = GetViewState(size);
  if ((arrange_ & kArrangeActorMarkers) != 0) {
    arrange_ &= ~static_cast<std::uint32_t>(kArrangeActorMarkers);
    const bool masked = ints_[kMaskImageId] != -1;
    for (auto& [key, slot] : actorMarkers_.GetSlots()) {
      MarkerEntry& entry = slot.entry;
      if (entry.element == nullptr) continue;
      ApplyMarkerPlacement(entry, entry.used && entry.shown ? PlaceMarker(view, entry.x, entry.z, masked,
                                                                          referenceHeight_, entry.height)
                                                            : MarkerPlacement{});
    }
  }
  if ((arrange_ & kArrangeGlMarkers) != 0) {
    arrange_ &= ~static_cast<std::uint32_t>(kArrangeGlMarkers);
    PlaceEntries(glMarkers_, glIndex_, view);
  }
  if ((arrange_ & kArrangeSsdMarkers) != 0) {
    arrange_ &= ~static_cast<std::uint32_t>(kArrangeSsdMarkers);
    PlaceEntries(ssdMarkers_, ssdIndex_, view);
  }
  if ((arrange_ & kArrangeMapMarkers) != 0) {
    arrange_ &= ~static_cast<std::uint32_t>(kArrangeMapMarkers);
    PlaceEntries(mapMarkers_, mapIndex_, view);
  }
  if ((arrange_ & kArrangeArrows) != 0) {
    arrange_ &= ~static_cast<std::uint32_t>(kArrangeArrows);
    PlaceArrows(oldGlMarkers_, view);
    PlaceArrows(oldSsdMarkers_, view);
  }
}

}  // namespace Application::Main::ToviInterface::CustomControl
