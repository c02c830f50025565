#pragma once

// The map's command-parameter base: a marker chain without data that the
// map's command-carrying classes derive (the map layout actor, the map object
// manager, every map object and the time-line base object), so that they
// share one polymorphic root.

namespace Application::Scene::Actor::Map {

class CommandParam {
 public:
  virtual ~CommandParam() = default;
};

class UlkaCommand : public CommandParam {};

class MapCommand : public UlkaCommand {};

}  // namespace Application::Scene::Actor::Map
