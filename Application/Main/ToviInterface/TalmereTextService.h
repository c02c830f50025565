#pragma once

// The program's text service: what the input method reports reaches the
// target as device events: committed text and compositions as text events
// (77; a composition as the text controls' composition arguments, with no
// committed text), candidate lists, selections and their close as candidate
// events (78).

#include <cstdint>
#include <vector>

#include "yorb/Input/TextService.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface {

class TalmereTextService final : public Yorb::Input::TextService {
 public:
  // Attaches the input method to the window (`info`, which must outlive the
  // service) and switches it on; `target` (the element container's desktop,
  // may be null) must outlive the service. `flag` is what GetFlag answers
  // (false in game mode 6).
  TalmereTextService(Tovi::InputElement* target, const Yorb::Input::ApplicationWindowInfo* info, bool flag);
  ~TalmereTextService() override;
  TalmereTextService(const TalmereTextService&) = delete;
  TalmereTextService& operator=(const TalmereTextService&) = delete;

  bool GetFlag() override { return flag_; }
  void OnComposition(const Yorb::Misc::Utf8String& text, const std::vector<std::uint8_t>& attributes,
                     std::uint32_t count, std::int32_t cursor) override;
  void OnResult(const Yorb::Misc::Utf8String& text) override;
  void OnCandidateList(const Yorb::Input::CandidateList& list, std::int32_t selected) override;
  void OnCandidateSelection(const Yorb::Input::CandidateList& list, std::int32_t selected) override;
  void OnCandidateClose() override;

  const std::vector<std::int32_t>& GetAttributes() const { return attributes_; }

 private:
  void RaiseCandidates(std::uint8_t action, const Yorb::Input::CandidateList& list, std::int32_t selected);

  Tovi::InputElement* target_;
  bool flag_;
  std::vector<std::int32_t> attributes_;
};

}  // namespace Application::Main::ToviInterface
