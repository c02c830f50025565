// Party-matching answers from the zone server: payloads of any length for
// opcodes 451 to 456 (and others), in any request state. An answer is
// taken only for the request waiting for it, and never more than 30
// results are stored.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "Application/Main/Element/SupportModule.h"

namespace {

using Application::Main::Element::SupportForm;
using Application::Main::Element::SupportMessageTexts;
using Application::Main::Element::SupportNetwork;
using Application::Main::Element::TalmereSupportModuleCore;

class FuzzNetwork : public SupportNetwork {
 public:
  bool Send(std::uint16_t, const std::uint8_t*, std::uint32_t) override { return true; }
};

class FuzzTexts : public SupportMessageTexts {
 public:
  bool IsReady() override { return true; }
  std::optional<Yorb::Misc::Utf8String> GetText(std::int32_t rowId) override {
    if (rowId % 2 == 0) return std::nullopt;
    return Yorb::Misc::Utf8String("text");
  }
};

class FuzzHost : public Application::Main::Element::SupportHost {
 public:
  SupportNetwork* GetNetwork() override { return &network; }
  SupportMessageTexts* GetMessageTexts() override { return &texts; }
  void AddLog(std::uint16_t, const std::string&, const std::string&) override { ++logged; }
  SupportForm* FindForm(std::uint32_t) override { return nullptr; }
  FuzzNetwork network;
  FuzzTexts texts;
  int logged = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 16) return 0;
  FuzzHost host;
  Application::Main::Element::TalmereSupportModule module(host);
  TalmereSupportModuleCore& core = module.GetCore();
  std::size_t at = 0;
  int steps = 0;
  while (at + 4 <= size && steps++ < 256) {
    const std::uint8_t request = data[at];
    const std::uint16_t opcode = static_cast<std::uint16_t>(450 + data[at + 1] % 8);
    const std::uint32_t length = static_cast<std::uint32_t>(data[at + 2]) << 4 | (data[at + 3] & 0x0F);
    at += 4;
    const std::uint32_t take = static_cast<std::uint32_t>(length < size - at ? length : size - at);
    // Half the time a request goes out first, so that answers find it.
    if ((request & 0x80) != 0) {
      core.SetState(0);
      switch (request % 6) {
        case 0:
          core.RequestStatus();
          break;
        case 1:
          core.RequestRegister({});
          break;
        case 2:
          core.RequestWithdraw();
          break;
        case 3:
          core.RequestDetail(1, 0);
          break;
        case 4:
          core.RequestSearch({});
          break;
        default:
          core.RequestRespond(1, 0, 0);
          break;
      }
    }
    const std::int32_t before = core.GetState();
    const bool taken = core.OnAnswer(opcode, take > 0 ? data + at : nullptr, take);
    at += take;
    if (taken && before != (opcode == 451   ? 3
                            : opcode == 452 ? 5
                            : opcode == 453 ? 1
                            : opcode == 454 ? 11
                            : opcode == 455 ? 9
                                            : 7)) {
      std::fprintf(stderr, "support_answers: an answer taken for no waiting request\n");
      __builtin_trap();
    }
    if (core.GetResultCount() < 0 || core.GetResultCount() > 30) {
      std::fprintf(stderr, "support_answers: result count outside the table\n");
      __builtin_trap();
    }
    module.Update();
  }
  return 0;
}
