#include "Application/Scene/World/DrawnTextures.h"

#include <algorithm>

namespace Application::Scene::World {

namespace {

// Skins name their textures by path in either slash and any case.
std::string FileKey(std::string_view name) {
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

void DrawnTextures::SetWatching(bool watching) {
  if (watching == watching_) return;
  watching_ = watching;
  frame_.clear();
  runs_.clear();
}

void DrawnTextures::Drawn(std::string_view name, float alpha, float area) {
  if (!watching_) return;
  frame_.push_back(Draw{FileKey(name), std::clamp(alpha, 0.0f, 1.0f), area});
}

void DrawnTextures::Covered(float alpha, float area) {
  if (!watching_) return;
  const float through = 1.0f - std::clamp(alpha, 0.0f, 1.0f);
  for (Draw& draw : frame_)
    if (draw.area <= area) draw.alpha *= through;
}

void DrawnTextures::EndFrame() {
  if (!watching_) return;
  // A texture drawn in several parts counts by its best-shown part.
  std::unordered_map<std::string, float> best;
  for (const Draw& draw : frame_) {
    float& alpha = best[draw.name];
    alpha = std::max(alpha, draw.alpha);
  }
  for (auto& [name, run] : runs_)
    if (auto it = best.find(name); it == best.end() || it->second < kOpaqueAlpha) run = 0;
  for (const auto& [name, alpha] : best)
    if (alpha >= kOpaqueAlpha) ++runs_[name];
  frame_.clear();
  ++frames_;
}

std::uint32_t DrawnTextures::OpaqueFrames(std::string_view name) const {
  const auto it = runs_.find(FileKey(name));
  return it != runs_.end() ? it->second : 0;
}

}  // namespace Application::Scene::World
