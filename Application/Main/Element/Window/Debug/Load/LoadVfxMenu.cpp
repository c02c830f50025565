#include "Application/Main/Element/Window/Debug/Load/LoadVfxMenu.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/Debug/Load/PositoinMarkerMenus.h"
#include "Application/Main/Element/Window/Debug/Load/SchedulerListMenus.h"

namespace Application::Main::Element::Window::Debug::Load {

namespace {

using Yorb::Misc::Utf8String;

constexpr const char* kPositionMarker = ">POSITION MARKER";
constexpr const char* kResourceIdItem = "RESOURCE_ID";
constexpr const char* kClearLink = "> Clear Link SchedulerList";
constexpr const char* kSelectList = "> Select SchedulerList";
constexpr const char* kVfxLinkCaption = "> Link SchList : ";

// An item whose text follows a switch: "[On]" or "[Off]" after its stem.
struct SwitchItem {
  const char* name;
  const char* stem;
  DebugSwitch which;
};

constexpr SwitchItem kDisplaySwitches[] = {
    {"DISPLAY_EFFECT_AABB", "> Display Effect AABB", DebugSwitch::kEffectBounds},
    {"FACED DISPLAY_EFFECT_AABB", "> Forced Display Effect AABB", DebugSwitch::kForcedEffectBounds},
    {"DISPLAY_UNIT_AABB", "> Display Unit AABB", DebugSwitch::kUnitBounds},
    {"DISPLAY_CONTROL_AABB", "> Display Control AABB", DebugSwitch::kControlBounds},
    {"DISPLAY_MODEL_AABB", "> Display Model AABB", DebugSwitch::kModelBounds},
};
constexpr SwitchItem kEffectDisplay{"EFFECT_DISPLAY", "> Effect Display", DebugSwitch::kEffectDisplay};
constexpr SwitchItem kSyncTransfer{"NONE_EFFECT_SYNC_TRANSFER", "> None Effect Sync Transfer",
                                   DebugSwitch::kNoneEffectSyncTransfer};

struct ScheduleLoad {
  const char* name;
  const char* label;
  std::uint32_t resourceId;
  std::uint32_t charaId;
};

constexpr ScheduleLoad kScheduleLoads[] = {
    {"CHARA_LOAD_CASTER_SCH", "> Chara Load Caster Sch", 0x1B0000, kCasterCharaId},
    {"CHARA1_LOAD_TARGET_SCH", "> Chara1 Load Target Sch", 0x1B0004, kCasterCharaId + 1},
    {"CHARA2_LOAD_TARGET_SCH", "> Chara2 Load Target Sch", 0x1B0005, kCasterCharaId + 2},
};

Utf8String SwitchText(const SwitchItem& item, bool on) {
  Utf8String text(item.stem);
  text.AppendCString(on ? "[On]" : "[Off]");
  return text;
}

void AddSwitchItem(DebugMenu& menu, const SwitchItem& item, const DebugTargets& targets) {
  AddLabelItem(menu, Utf8String(item.name), SwitchText(item, targets.GetSwitch(item.which)));
}

void Toggle(DebugControl& control, const SwitchItem& item, DebugTargets& targets) {
  if (control.GetBinder() == nullptr) {
    return;
  }
  targets.SetSwitch(item.which, !targets.GetSwitch(item.which));
  Relabel(control, SwitchText(item, targets.GetSwitch(item.which)));
}

void AppendU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

}  // namespace

bool LoadCharaSchedule(DebugTargets& targets, std::uint32_t resourceId, std::uint32_t charaId) {
  if (!targets.HasChara(charaId)) {
    return false;
  }
  std::uint8_t payload[sizeof resourceId];
  std::memcpy(payload, &resourceId, sizeof resourceId);
  targets.SendCharaEvent(charaId, kCharaEventLoadSchedule, payload);
  return true;
}

void StartSchedule(DebugTargets& targets, std::span<const char, 16> resourceIdText) {
  std::vector<std::uint32_t> ids;
  for (std::uint32_t id = kFirstTargetCharaId; ids.size() < kMaxTargetCount && targets.HasChara(id); ++id) {
    ids.push_back(id);
  }
  // 16 text bytes, the target count at 16, the caster id at 20, the
  // targets from 24.
  constexpr std::size_t kCountOffset = 16;
  constexpr std::size_t kCasterOffset = 20;
  constexpr std::size_t kTargetsOffset = 24;
  std::vector<std::uint8_t> payload(kTargetsOffset + 4 * ids.size(), 0);
  std::memcpy(payload.data(), resourceIdText.data(), resourceIdText.size());
  payload[kCountOffset] = static_cast<std::uint8_t>(ids.size());
  AppendU32(payload, kCasterOffset, kCasterCharaId);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    AppendU32(payload, kTargetsOffset + 4 * i, ids[i]);
  }
  targets.SendCharaEvent(kCasterCharaId, kCharaEventPlaySchedule, payload);
}

LoadVfxMenu::LoadVfxMenu(DebugWindow& window, const Utf8String& name) : DebugMenu(window, name, true) {
  const DebugTargets& targets = window.GetTargets();
  AddLabelItem(*this, "Ambrel-Control : Version 1.0.2.5", "Ambrel-Control : Version 1.0.2.5");
  AddLabelItem(*this, kPositionMarker, kPositionMarker);
  new DebugTextBoxControl(
      this, Utf8String(kResourceIdItem),
      new DebugBinderT<Utf8String>(Utf8String("> StartSchResourceId"), Utf8String("main")), false);
  AddLabelItem(*this, "SCH_START1", "> Schedule1 Start");
  for (const ScheduleLoad& load : kScheduleLoads) {
    AddLabelItem(*this, load.name, load.label);
  }
  AddLabelItem(*this, "CHARA_DELETE", "> Chara Delete");
  AddSwitchItem(*this, kEffectDisplay, targets);
  AddLabelItem(*this, "DISPLAY_RESOURCE_TREE", "> Display ResourceTree");
  for (const SwitchItem& item : kDisplaySwitches) {
    AddSwitchItem(*this, item, targets);
  }
  AddSwitchItem(*this, kSyncTransfer, targets);
  AddLabelItem(*this, "HQ_FRAME_DISPLAY", "> HQ Frame Display[Off]");
  AddLabelItem(*this, "EFFECT_GENESIS_DISPLAY", "> Effect Genesis Display[Off]");
  AddLabelItem(*this, kClearLink, kClearLink);
  Utf8String link(kVfxLinkCaption);
  if (targets.HasEffectDebug()) {
    link += targets.GetEffectDebugListName();
  }
  linkLabel_ = AddLabelItem(*this, Utf8String(kSelectList), link);
}

void LoadVfxMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  DebugTargets& targets = GetWindow().GetTargets();
  const Utf8String& name = control.GetItemName();
  if (name.Equals(kPositionMarker)) {
    new PositoinMarkerListMenu(GetWindow(), Utf8String(kPositionMarker));
    return;
  }
  if (name.Equals(kEffectDisplay.name)) {
    Toggle(control, kEffectDisplay, targets);
    return;
  }
  if (name.Equals("DISPLAY_RESOURCE_TREE")) {
    targets.WalkResourceTree();
    return;
  }
  for (const SwitchItem& item : kDisplaySwitches) {
    if (name.Equals(item.name)) {
      Toggle(control, item, targets);
      return;
    }
  }
  if (name.Equals(kSyncTransfer.name)) {
    Toggle(control, kSyncTransfer, targets);
    return;
  }
  if (name.Equals("HQ_FRAME_DISPLAY") || name.Equals("EFFECT_GENESIS_DISPLAY")) {
    Relabel(control, Utf8String(name.Equals("HQ_FRAME_DISPLAY") ? "> HQ Frame Display[Off]"
                                                                : "> Effect Genesis Display[Off]"));
    return;
  }
  if (name.Equals(kClearLink)) {
    if (targets.HasEffectDebug()) {
      targets.SendEffectDebugEvent(kEffectDebugEventStopAll, {});
      targets.SendEffectDebugEvent(kEffectDebugEventClearList, {});
      linkLabel_->SetCaption(Utf8String(kVfxLinkCaption));
      LinkedSchedulerListFile().Clear();
      LinkedSchedulerListName().Clear();
    }
    return;
  }
  if (name.Equals(kSelectList)) {
    auto* label = dynamic_cast<DebugLabelControl*>(&control);
    new SchedulerListFileMenu(GetWindow(), Utf8String(kSelectList), label);
    return;
  }
  if (!targets.HasChara(kCasterCharaId)) {
    return;
  }
  if (name.Equals("SCH_START1")) {
    char(&buffer)[kResourceIdBytes] = StartScheduleResourceId();
    std::memset(buffer, 0, sizeof buffer);
    for (std::int32_t i = 0; i < GetControlCount(); ++i) {
      const DebugControl* item = GetControlAt(i);
      if (item->GetItemName().Equals(kResourceIdItem) && item->GetBinder() != nullptr) {
        if (const auto* text = dynamic_cast<const DebugBinderT<Utf8String>*>(item->GetBinder())) {
          std::memcpy(buffer, text->GetValue()->GetBuffer(),
                      std::min<std::size_t>(text->GetValue()->GetByteLength(), kResourceIdBytes - 1));
        }
        break;
      }
    }
    StartSchedule(targets, std::span<const char, kResourceIdBytes>(buffer));
    return;
  }
  for (const ScheduleLoad& load : kScheduleLoads) {
    if (name.Equals(load.name)) {
      LoadCharaSchedule(targets, load.resourceId, load.charaId);
      return;
    }
  }
  if (name.Equals("CHARA_DELETE")) {
    for (std::uint32_t id = kLastTestCharaId; id >= kCasterCharaId; --id) {
      if (targets.HasChara(id)) {
        targets.DeleteChara(id);
        return;
      }
    }
  }
}

}  // namespace Application::Main::Element::Window::Debug::Load
