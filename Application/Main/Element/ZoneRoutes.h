#pragma once

// Who takes each zone opcode: the container itself, the element of the
// packet's actor, the script client (told the controlled character too for
// the player's own group packets), or nobody (the support module's answers
// among them). One load per packet instead of a chain of range tests.

#include <array>
#include <cstdint>

namespace Application::Main::Element {

enum class ZoneRoute : std::uint8_t { kOther, kContainer, kElement, kScript, kPlayerScript };

inline constexpr std::uint16_t kRoutedZoneOpcodes = 400;

namespace ZoneRouteDetail {

constexpr std::array<ZoneRoute, kRoutedZoneOpcodes> MakeRoutes() {
  std::array<ZoneRoute, kRoutedZoneOpcodes> routes{};
  const auto mark = [&routes](std::uint16_t first, std::uint16_t last, ZoneRoute route) {
    for (std::uint16_t opcode = first; opcode <= last; ++opcode) routes[opcode] = route;
  };
  mark(2, 14, ZoneRoute::kContainer);
  mark(202, 203, ZoneRoute::kContainer);
  mark(204, 208, ZoneRoute::kElement);
  mark(211, 225, ZoneRoute::kElement);
  mark(302, 317, ZoneRoute::kElement);
  mark(324, 325, ZoneRoute::kElement);
  mark(343, 364, ZoneRoute::kElement);
  mark(367, 368, ZoneRoute::kElement);
  mark(373, 373, ZoneRoute::kElement);
  mark(375, 375, ZoneRoute::kElement);
  mark(377, 377, ZoneRoute::kElement);
  mark(379, 379, ZoneRoute::kElement);
  mark(323, 323, ZoneRoute::kPlayerScript);
  mark(378, 378, ZoneRoute::kScript);
  mark(380, 380, ZoneRoute::kPlayerScript);
  mark(381, 391, ZoneRoute::kScript);
  mark(395, 395, ZoneRoute::kScript);
  mark(326, 326, ZoneRoute::kScript);
  mark(328, 342, ZoneRoute::kScript);
  mark(365, 366, ZoneRoute::kScript);
  mark(374, 374, ZoneRoute::kScript);
  return routes;
}

inline constexpr std::array<ZoneRoute, kRoutedZoneOpcodes> kRoutes = MakeRoutes();

}  // namespace ZoneRouteDetail

constexpr ZoneRoute ZoneRouteOf(std::uint16_t opcode) {
  return opcode < kRoutedZoneOpcodes ? ZoneRouteDetail::kRoutes[opcode] : ZoneRoute::kOther;
}

}  // namespace Application::Main::Element
