#pragma once

// What the start-up menus ask of the program besides the element container:
// whether the scene is ready and no data sheet loads, the millisecond tick
// count, the logo sound, the shared texture request words and the start of
// a form's load. The program's host answers from the scene module, the
// data-sheet module and the process's clock; tests hand in their own.

#include <array>
#include <cstdint>

namespace Application::Scene::World {
class LogoTextureRequests;
}
namespace Application::Main::Element {
class TalmereElementContainer;
}
namespace Application::Main::Element::Window {
class XamlMenuBase;
}

namespace Application::Main::Menu::Common {

class StartupMenuHost {
 public:
  virtual ~StartupMenuHost() = default;
  // The scene thread is ready for the menus' textures.
  virtual bool IsSceneReady() = 0;
  // A data sheet is still loading.
  virtual bool IsSheetLoading() = 0;
  // Milliseconds of a 32-bit clock that wraps.
  virtual std::uint32_t GetTickCount() = 0;
  virtual void PlaySound(std::uint32_t fileId, float first, std::int32_t integer,
                         const std::array<float, 4>& position, float last) = 0;
  virtual Scene::World::LogoTextureRequests& GetTextureRequests() = 0;
  // Starts the background load of a menu's form; false when it can't start.
  virtual bool LoadForm(Element::Window::XamlMenuBase& menu, const char* path) = 0;
  // The screen height in pixels.
  virtual std::int32_t GetScreenHeight() = 0;
};

// The texture request words the scene world and the start-up menus share:
// made on first use, living until exit.
Scene::World::LogoTextureRequests& GetStartupTextureFlags();

// The program's host: the container's scene sender and data-sheet module,
// the kernel's tick count, the shared request words, forms from files and
// the configured screen height. No sound module plays on the main thread:
// the logo sound is skipped (said once).
class ProgramStartupMenuHost : public StartupMenuHost {
 public:
  explicit ProgramStartupMenuHost(Element::TalmereElementContainer& container) : container_(container) {}
  bool IsSceneReady() override;
  bool IsSheetLoading() override;
  std::uint32_t GetTickCount() override;
  void PlaySound(std::uint32_t fileId, float first, std::int32_t integer,
                 const std::array<float, 4>& position, float last) override;
  Scene::World::LogoTextureRequests& GetTextureRequests() override { return GetStartupTextureFlags(); }
  bool LoadForm(Element::Window::XamlMenuBase& menu, const char* path) override;
  std::int32_t GetScreenHeight() override;

 private:
  Element::TalmereElementContainer& container_;
  bool toldNoSound_ = false;
};

}  // namespace Application::Main::Menu::Common
