#include "src/Vfx/Vek/Debug/DebugText.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

void DrawShadowedText(ITextOutput* output, std::int32_t x, std::int32_t y, const char* text) {
  DrawShadowedTextColoured(output, x, y, text, kTextWhite);
}

void DrawShadowedTextColoured(ITextOutput* output, std::int32_t x, std::int32_t y, const char* text,
                              const TextColour& colour) {
  if (output == nullptr || text == nullptr) return;
  output->DrawText(x + 1, y + 1, text, kTextBlack, kDebugFontSize);
  output->DrawText(x, y, text, colour, kDebugFontSize);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
