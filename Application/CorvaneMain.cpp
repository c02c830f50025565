// The benchmark program's process entry: the command line after the program
// name, joined as Windows hands it over, goes to the shell's entry.

#include <cstdio>
#include <memory>
#include <string>

#include "Application/Shell/Main.h"
#include "Component/source/Tovi/Registration/StandardSteps.h"
#include "Component/source/Tovi/Registration/ToolkitRegistration.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/Shell/DxDiag.h"
#include "platform/Shell/Module.h"
#include "platform/Shell/Window.h"
#include "platform/Shell/WindowHost.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    std::string argument = argv[i];
    if (argument.find_first_of(" \t") != std::string::npos) {
      commandLine += '"' + argument + '"';
    } else {
      commandLine += argument;
    }
  }
  // Draw when OpenGL works here; say which device the run got.
  std::fprintf(stderr, "Corvane: %s\n", Platform::D3D9::SelectDeviceForProgram().c_str());
  // The system information (the result screen's adapter line) names the GL
  // the frames are drawn with, as Direct3D's adapter identifier does.
  if (Platform::D3D9::GetDeviceKind() == Platform::D3D9::DeviceKind::Drawing) {
    const Platform::D3D9::GlAdapterFacts& gl = Platform::D3D9::GlFacts();
    if (gl.known) Platform::SetDisplayAdapterDescriptions({gl.renderer});
  }
  // Real windows, showing the presented frames, when there is a display.
  std::string headless;
  if (std::shared_ptr<Platform::WindowHost> host = Platform::CreateSdlWindowHost(&headless)) {
    Platform::SetWindowHost(host);
    Platform::D3D9::SetPresentSink(
        [host](Platform::D3D9::HWND window, const Platform::D3D9::PresentedFrame& f) {
          host->ShowFrame(reinterpret_cast<Platform::HWND>(window), f.width, f.height, f.pixels.data());
        });
    std::fprintf(stderr, "Corvane: windows open on the display\n");
  } else {
    std::fprintf(stderr, "Corvane: headless windows (%s)\n", headless.c_str());
  }
  // The toolkit's routed events, commands and class tables exist before the
  // first toolkit object and go, in reverse, after the last.
  const std::unique_ptr<Tovi::Registration::ToolkitRegistration> toolkit =
      Tovi::Registration::RegisterToolkit(Tovi::Registration::GetStandardSteps());
  if (!toolkit) std::fprintf(stderr, "Corvane: the toolkit's registration failed\n");
  const int result = Application::Main::WinMain(Platform::GetModuleHandleA(nullptr), nullptr,
                                                commandLine.data(), Platform::SW_SHOWNORMAL);
  Platform::D3D9::SetPresentSink(nullptr);
  Platform::SetWindowHost(nullptr);
  return result;
}
