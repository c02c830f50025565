#include "Application/Scene/Actor/Map/Cut/SceneResultFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Application/Misc/UserFolders.h"
#include "platform/Kernel/Debug.h"
#include "yorb/Misc/NativePath.h"

namespace Application::Scene::Actor::Map::Cut {

namespace {

std::string Milliseconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

}  // namespace

std::string SceneResultFile::Line(const SceneResult& result) {
  return result.cut + " engine_cpu_ms=" + Milliseconds(result.engineCpuMs) +
         " scene_cpu_ms=" + Milliseconds(result.sceneCpuMs) +
         " render_cpu_ms=" + Milliseconds(result.renderCpuMs) + " fps=" + Milliseconds(result.fps) +
         " device=" + result.device + " frames=" + std::to_string(result.frames) + "\n";
}

std::string SceneResultFile::DefaultPath() {
  if (const char* variable = std::getenv(kVariable); variable != nullptr && *variable != '\0')
    return variable;
  Application::Misc::Utf8String folder;
  if (!Application::Misc::GetUserDataDirectory(folder) || folder.IsEmpty()) return {};
  const std::filesystem::path native(Yorb::Misc::ToNativePath(folder.GetBuffer()));
  std::error_code error;
  std::filesystem::create_directories(native, error);
  if (error) {
    Platform::OutputDebugStringA("Benchmark: the user data folder for the result file cannot be made\n");
    return {};
  }
  return (native / kFileName).string();
}

bool SceneResultFile::Write(const std::string& path, const std::vector<SceneResult>& results) {
  std::ofstream out(path, std::ios::trunc);
  for (const SceneResult& result : results) out << Line(result);
  out.close();
  if (!out) {
    Platform::OutputDebugStringA(("Benchmark: the result file " + path + " could not be written\n").c_str());
    return false;
  }
  return true;
}

}  // namespace Application::Scene::Actor::Map::Cut
