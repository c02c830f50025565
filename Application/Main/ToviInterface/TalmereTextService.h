#pragma once

// The program's text service: what the input method reports reaches the
// target as device events: committed text and compositions as text events
// (77), candidate lists, selections and their close as candidate events
// (78).

#include <cstdint>
#include <vector>

#include "Component/source/Tovi/Input/InputEventArgs.h"
#include "yorb/Input/TextService.h"

namespace Tovi {
class InputElement;
}  // namespace Tovi

namespace Application::Main::ToviInterface {

// A composition's text event: no committed text, the text being composed
// and its attributes (1 for the clause being converted, else 0).
struct CompositionEventArgs : Tovi::Input::TextInputEventArgs {
  CompositionEventArgs(const Tovi::RoutedEvent* event, Yorb::Misc::Utf8String text,
                       const std::vector<std::int32_t>& clauseAttributes)
      : Tovi::Input::TextInputEventArgs(event, Yorb::Misc::Utf8String()),
        composition(std::move(text)),
        attributes(&clauseAttributes) {}

  Yorb::Misc::Utf8String composition;
  const std::vector<std::int32_t>* attributes;
};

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
