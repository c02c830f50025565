#include "src/Cut/Scheduler/FrameworkKinds.h"

#include <cstring>

namespace YORB::Ulka::Engine::Cut::Scheduler {

namespace FwScheduler = ::YORB::Ulka::Engine::Fw::Framework::Scheduler;

FwScheduler::ActorCreator CutClassCatalog::FindActorCreator(const char* className) {
  if (className == nullptr) return nullptr;
  for (std::size_t i = 0; i < actorCount_; ++i) {
    if (std::strcmp(actors_[i].className, className) == 0) return actors_[i].frameworkCreator;
  }
  return nullptr;
}

FwScheduler::ClipCreator CutClassCatalog::FindClipCreator(const char* className) {
  if (className == nullptr) return nullptr;
  for (std::size_t i = 0; i < clipCount_; ++i) {
    if (std::strcmp(clips_[i].className, className) == 0) return clips_[i].frameworkCreator;
  }
  return nullptr;
}

ClipCreator CutClassCatalog::ToCutCreator(FwScheduler::ClipCreator creator) const {
  if (creator == nullptr) return nullptr;
  for (std::size_t i = 0; i < clipCount_; ++i) {
    if (clips_[i].frameworkCreator == creator) return clips_[i].cutCreator;
  }
  return nullptr;
}

ActorCreator CutClassCatalog::ToCutCreator(FwScheduler::ActorCreator creator) const {
  if (creator == nullptr) return nullptr;
  for (std::size_t i = 0; i < actorCount_; ++i) {
    if (actors_[i].frameworkCreator == creator) return actors_[i].cutCreator;
  }
  return nullptr;
}

std::size_t CutClassCatalog::ImportClipKinds(const FwScheduler::ClipKindRegistry& from,
                                             ClipFactory& to) const {
  std::size_t put = 0;
  for (std::size_t i = 0; i < from.Size(); ++i) {
    const char* name = from.NameAt(i).c_str();
    ClipCreator creator = ToCutCreator(from.Find(name));
    if (creator == nullptr) continue;
    to.Unregist(name);
    if (to.Regist(name, creator)) ++put;
  }
  return put;
}

std::size_t CutClassCatalog::ImportActorKinds(const FwScheduler::ActorKindRegistry& from,
                                              ActorFactory& to) const {
  std::size_t put = 0;
  for (std::size_t i = 0; i < from.Size(); ++i) {
    const char* name = from.NameAt(i).c_str();
    ActorCreator creator = ToCutCreator(from.Find(name));
    if (creator == nullptr) continue;
    to.Unregist(name);
    if (to.Regist(name, creator)) ++put;
  }
  return put;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
