#include "Application/Main/Element/Window/Debug/Browse/BrowseMenus.h"

#include "Application/Main/Element/Window/Debug/Browse/PositionMarkerMenus.h"
#include "Application/Main/Element/Window/Debug/DebugBinder.h"
#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugEditControls.h"
#include "Application/Main/Element/Window/Debug/DebugNumberControl.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"

namespace Application::Main::Element::Window::Debug::Browse {

namespace {

using Yorb::Misc::Utf8String;

constexpr const char* kMapBrowse = "マップ閲覧モードへ";
constexpr const char* kCharaBrowse = "キャラ閲覧モードへ";
constexpr const char* kNormal = "通常カメラへ";
constexpr const char* kMaya = "MAYAカメラON/OFF";

// Vanishing-point record words the offsets go to.
constexpr int kTpsX = 0;
constexpr int kMakeX = 4;
constexpr int kTpsY = 6;
constexpr int kMakeY = 10;

enum class CamField {
  kMicrophone,
  kFocal,
  kDistance,
  kNearNear,
  kNearFar,
  kFarNear,
  kFarFar,
  kTpsX,
  kTpsY,
  kMakeX,
  kMakeY
};

struct CamItem {
  const char* name;
  const char* label;
  CamField field;
  bool number;
  float minimum;
  float maximum;
  float step;
};

constexpr CamItem kCamItems[] = {
    {"マイク", "マイク距離：", CamField::kMicrophone, true, -10.0f, 10.0f, 0.1f},
    {"FOV", "カメラ画角(mm)：", CamField::kFocal, true, 10.0f, 250.0f, 1.0f},
    {"DISTANCE", "カメラ距離(３人称)：", CamField::kDistance, true, 0.5f, 100.0f, 0.1f},
    {"HIGH_NEAR_CLIP", "近景ニアクリップ：", CamField::kNearNear, false, 0.0f, 0.0f, 0.0f},
    {"HIGH_FAR_CLIP", "近景ファークリップ：", CamField::kNearFar, false, 0.0f, 0.0f, 0.0f},
    {"LOW_NEAR_CLIP", "遠景ニアクリップ：", CamField::kFarNear, false, 0.0f, 0.0f, 0.0f},
    {"LOW_FAR_CLIP", "遠景ファークリップ：", CamField::kFarFar, false, 0.0f, 0.0f, 0.0f},
    {"OFFSET X TPS", "消失点オフセット X (TPS)：", CamField::kTpsX, true, -1.0f, 1.0f, 0.05f},
    {"OFFSET Y TPS", "消失点オフセット Y (TPS)：", CamField::kTpsY, true, -1.0f, 1.0f, 0.05f},
    {"OFFSET X MAKE", "消失点オフセット X (MAKE)：", CamField::kMakeX, true, -1.0f, 1.0f, 0.05f},
    {"OFFSET Y MAKE", "消失点オフセット Y (MAKE)：", CamField::kMakeY, true, -1.0f, 1.0f, 0.05f},
};

DebugCameraValue* SettingOf(DebugCameraSettings& camera, CamField field) {
  switch (field) {
    case CamField::kMicrophone:
      return &camera.microphoneDistance;
    case CamField::kFocal:
      return &camera.focalLength;
    case CamField::kDistance:
      return &camera.thirdPersonDistance;
    case CamField::kNearNear:
      return &camera.nearViewNearClip;
    case CamField::kNearFar:
      return &camera.nearViewFarClip;
    case CamField::kFarNear:
      return &camera.farViewNearClip;
    case CamField::kFarFar:
      return &camera.farViewFarClip;
    default:
      return nullptr;
  }
}

float InitialValue(DebugCameraSettings& camera, CamField field) {
  if (const DebugCameraValue* setting = SettingOf(camera, field)) {
    return setting->value;
  }
  switch (field) {
    case CamField::kTpsX:
      return camera.vanishingPoint[kTpsX];
    case CamField::kTpsY:
      return camera.vanishingPoint[kTpsY];
    case CamField::kMakeX:
      return camera.vanishingPoint[kMakeX];
    default:
      return camera.vanishingPoint[kMakeY];
  }
}

const CamItem* CamItemNamed(const Utf8String& name) {
  for (const CamItem& item : kCamItems) {
    if (name.Equals(item.name)) {
      return &item;
    }
  }
  return nullptr;
}

struct TopEntry {
  const char* name;
  void (*open)(DebugWindow& window);
};

constexpr TopEntry kTopEntries[] = {
    {"CharaBrowse", [](DebugWindow& w) { new BrowseChrMenu(w, Utf8String("ChrBrowseMenu")); }},
    {"CameraBrowse", [](DebugWindow& w) { new BrowseCamMenu(w, Utf8String("CamBrowseMenu")); }},
    {"PositionMarkerBrowse",
     [](DebugWindow& w) {
       // Without a configured server folder the entry does nothing.
       const Utf8String& folder = w.GetFolders().serverMarkerFolder;
       if (!folder.IsEmpty()) {
         new BrowsePositionMarkerMenu(w, Utf8String("PositionMarkerBrowseMenu"), folder);
       }
     }},
};

}  // namespace

BrowseTopMenu::BrowseTopMenu(DebugWindow& window, const Utf8String& name) : DebugMenu(window, name, true) {
  for (const TopEntry& entry : kTopEntries) {
    AddLabelItem(*this, entry.name, entry.name);
  }
}

void BrowseTopMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  for (const TopEntry& entry : kTopEntries) {
    if (control.GetItemName().Equals(entry.name)) {
      entry.open(GetWindow());
      return;
    }
  }
}

BrowseCamMenu::BrowseCamMenu(DebugWindow& window, const Utf8String& name) : DebugMenu(window, name, true) {
  DebugCameraSettings camera;
  if (!window.GetTargets().ReadCameraSettings(camera)) {
    return;
  }
  for (const CamItem& item : kCamItems) {
    auto* binder = new DebugBinderT<float>(Utf8String(item.label), InitialValue(camera, item.field));
    if (item.number) {
      new DebugFloatNumberControl(this, Utf8String(item.name), binder, item.minimum, item.maximum, item.step,
                                  0, true, 2);
    } else {
      new DebugTextBoxControl(this, Utf8String(item.name), binder, false);
    }
  }
  for (const char* label : {"UPDATE", kMapBrowse, kCharaBrowse, kNormal, kMaya}) {
    AddLabelItem(*this, label, label);
  }
}

void BrowseCamMenu::OnItemActivated(DebugControl& control) {
  DebugMenu::OnItemActivated(control);
  DebugTargets& targets = GetWindow().GetTargets();
  const Utf8String& name = control.GetItemName();
  if (name.Equals(kMapBrowse)) {
    targets.EnterMapBrowseMode();
    Apply();
  } else if (name.Equals(kCharaBrowse)) {
    targets.EnterCharaBrowseMode();
  } else if (name.Equals(kNormal)) {
    targets.EnterNormalMode();
    Apply();
  } else if (name.Equals(kMaya)) {
    targets.ToggleMayaCamera();
    Apply();
  } else if (name.Equals("UPDATE")) {
    Apply();
  }
}

void BrowseCamMenu::Apply() {
  DebugTargets& targets = GetWindow().GetTargets();
  DebugCameraSettings settings;
  if (!targets.ReadCameraSettings(settings)) {
    return;
  }
  DebugCameraSettings* camera = &settings;
  // Words the menu does not edit keep what the camera holds.
  float record[DebugCameraSettings::kVanishingWords];
  std::copy(std::begin(camera->vanishingPoint), std::end(camera->vanishingPoint), record);
  for (std::int32_t i = 0; i < GetControlCount(); ++i) {
    const DebugControl* control = GetControlAt(i);
    const auto* binder = dynamic_cast<const DebugBinderT<float>*>(control->GetBinder());
    const CamItem* item = CamItemNamed(control->GetItemName());
    if (binder == nullptr || item == nullptr) {
      continue;
    }
    const float value = *binder->GetValue();
    if (DebugCameraValue* setting = SettingOf(*camera, item->field)) {
      setting->value = value;
      setting->pending = true;
      continue;
    }
    switch (item->field) {
      case CamField::kTpsX:
        record[kTpsX] = value;
        break;
      case CamField::kTpsY:
        record[kTpsY] = value;
        break;
      case CamField::kMakeX:
        record[kMakeX] = value;
        record[kMakeX + 1] = value;
        break;
      default:
        record[kMakeY] = value;
        record[kMakeY + 1] = value;
        break;
    }
  }
  std::copy(std::begin(record), std::end(record), camera->vanishingPoint);
  camera->vanishingPending = true;
  targets.WriteCameraSettings(settings);
}

}  // namespace Application::Main::Element::Window::Debug::Browse
