#include "Application/Main/Menu/Common/StartupMenuHost.h"

#include <cstdio>

#include "Application/Main/Element/TalmereElementContainer.h"
#include "Application/Main/Element/Window/XamlMenuBase.h"
#include "Application/Misc/SystemConfig.h"
#include "Application/Scene/SceneModuleInterface.h"
#include "Application/Scene/World/LogoTextureRequests.h"
#include "Component/source/Excel/ExcelModule.h"
#include "platform/Kernel/Time.h"

namespace Application::Main::Menu::Common {

namespace {
constexpr std::int32_t kDefaultScreenHeight = 720;
}

Scene::World::LogoTextureRequests& GetStartupTextureFlags() {
  static Scene::World::LogoTextureRequests flags;
  return flags;
}

bool ProgramStartupMenuHost::IsSceneReady() {
  Scene::SceneModuleInterface* scene = container_.GetSceneSender();
  return scene != nullptr && scene->IsReady();
}

bool ProgramStartupMenuHost::IsSheetLoading() {
  Component::Excel::ExcelModule* sheets = container_.GetExcelModule();
  return sheets != nullptr && sheets->IsLoading();
}

std::uint32_t ProgramStartupMenuHost::GetTickCount() {
  return Platform::GetTickCount();
}

void ProgramStartupMenuHost::PlaySound(std::uint32_t fileId, float /*first*/, std::int32_t /*integer*/,
                                       const std::array<float, 4>& /*position*/, float /*last*/) {
  if (toldNoSound_) return;
  toldNoSound_ = true;
  std::fprintf(stderr, "start-up menus: no main-thread sound module; sound 0x%08X not played\n",
               static_cast<unsigned>(fileId));
}

bool ProgramStartupMenuHost::LoadForm(Element::Window::XamlMenuBase& menu, const char* path) {
  return menu.LoadForm(Yorb::Misc::Utf8String(path));
}

std::int32_t ProgramStartupMenuHost::GetScreenHeight() {
  const std::int32_t height = container_.GetSystemConfig().screenHeight;
  return height > 0 ? height : kDefaultScreenHeight;
}

}  // namespace Application::Main::Menu::Common
