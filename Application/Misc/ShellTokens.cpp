#include "Application/Misc/ShellTokens.h"

namespace Application::Misc {

void SplitShellLine(const Yorb::Misc::Utf8String& line, std::vector<Yorb::Misc::Utf8String>& tokens) {
  static const Yorb::Misc::Utf8String delimiters("\" ");
  tokens.clear();
  Yorb::Misc::Utf8String::Split(line, delimiters, tokens);
}

}  // namespace Application::Misc
