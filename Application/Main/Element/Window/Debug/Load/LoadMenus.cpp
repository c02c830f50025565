#include "Application/Main/Element/Window/Debug/Load/LoadMenus.h"

#include "Application/Main/Element/Window/Debug/DebugControl.h"
#include "Application/Main/Element/Window/Debug/DebugLinks.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"

namespace Application::Main::Element::Window::Debug::Load {

namespace {

struct MapEntry {
  const char* name;
  const char* label;
};

constexpr MapEntry kMapEntries[] = {
    {"region", "リージョン選択"},       {"layout", "レイアウト選択"},     {"weather", "天候選択"},
    {"debug_info", "デバッグメニュー"}, {"draw_env", "DrawEnvテスト"},    {"marker", "ポジションマーカー"},
    {"time_line", "タイムライン"},      {"camera", "カメラブックマーク"}, {"draw_aabb", "BoundingBox表示"},
    {"destroy", "マップ初期化"},
};

constexpr const char* kCamEntries[] = {"BookMark", "Load", "Save", "--------"};

}  // namespace

LoadMapMenu::LoadMapMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name)
    : DebugMenu(window, name, true) {
  for (const MapEntry& entry : kMapEntries) {
    AddLabelItem(*this, entry.name, entry.label);
  }
}

LoadCamMenu::LoadCamMenu(DebugWindow& window, const Yorb::Misc::Utf8String& name)
    : DebugMenu(window, name, true) {
  for (const char* entry : kCamEntries) {
    AddLabelItem(*this, entry, entry);
  }
  static_cast<void>(GetCameraBookmarkList(window.GetFolders()));
}

}  // namespace Application::Main::Element::Window::Debug::Load
