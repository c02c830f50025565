// A character's info records ("ciba" ... "cibw") as the character reads them
// from its loaded data set: every reader over one node holding the input's
// bytes exactly, preparing it in place and answering its queries.

#include <cstdint>
#include <vector>

#include "Application/Scene/Actor/Chara/Cib/CibBody.h"
#include "Application/Scene/Actor/Chara/Cib/CibCodes.h"
#include "Application/Scene/Actor/Chara/Cib/CibMotion.h"
#include "Application/Scene/Actor/Chara/Cib/Ciba.h"
#include "src/Dw/SceneGraph/DefaultResourceNode.h"
#include "src/Dw/SceneGraph/FakeHandle.h"

namespace SceneGraphTest = YORB::Ulka::Engine::Dw::SceneGraph::SceneGraphTest;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene::Actor::Chara::Cib;
  if (size > 1u << 16) return 0;
  SceneGraphTest::FakeHandle handle(std::vector<std::uint8_t>(data, data + size));
  YORB::Ulka::Engine::Dw::SceneGraph::Resource::DefaultResourceNode node("c001", kTypeCiba, &handle,
                                                                         static_cast<std::uint32_t>(size));
  std::uint32_t sum = 0;
  // Twice: the second pass meets prepared data, as a second reader does.
  for (int pass = 0; pass < 2; ++pass) {
    const Ciba attach(&node);
    AttachParameter parameter;
    for (std::uint32_t slot = 0; slot < 5; ++slot) sum += attach.FindAttach(slot, slot & 1, "abc", parameter);
    const Cibb body(&node);
    for (std::uint32_t i = 0; i < 9; ++i)
      sum += static_cast<std::uint32_t>(body.GetScale(i) + body.GetHitPointRadius(i));
    sum +=
        body.GetOption(Cibb::Option::kDeathHangFrames) + static_cast<std::uint32_t>(body.GetEffectSize().y);
    NameText name = {};
    const Cibc idle(&node);
    for (std::uint32_t row = 0; row < 16; ++row) sum += idle.GetIdleName(row, row & 1, name);
    Cibe::Code code = {};
    sum += Cibe(&node).GetCode(code);
    Cibf face;
    face.Load(&node);
    sum += face.GetImage().options[0];
    const Cibg timing(&node);
    for (std::int32_t i = 0; i <= timing.GetCount() && i < 64; ++i)
      sum += timing.GetIndex(static_cast<std::uint32_t>(i)) +
             static_cast<std::uint32_t>(timing.GetValue(static_cast<std::uint32_t>(i)));
    Cibh head;
    head.Load(&node);
    sum += head.GetSwitches()[19];
    const Cibm templates(&node);
    MotionTemplate motion;
    for (std::int32_t i = 0; i <= templates.GetCount() && i < 64; ++i) {
      templates.GetTemplate(static_cast<std::uint32_t>(i), motion);
      sum += motion.packed;
    }
    const Cibp palette(&node);
    Cibp::Code part = {};
    for (std::uint32_t n : {0u, 999u, 1000u}) sum += palette.GetPartCode(n % 5, n, part);
    const Cibt table(&node);
    std::uint8_t first = 0, second = 0;
    bool flag = false;
    sum += table.Find("walk", first, second, flag, name) + table.FindOut(first, second);
    sum += static_cast<std::uint32_t>(Cibw(&node).GetDistance(pass + 1));
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
