#include "Application/Main/Element/ToolkitForm.h"

#include "Component/source/Tovi/Utility/File.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::Element {

std::vector<char> ReadToolkitForm(std::string_view path, std::size_t maxBytes) {
  Tovi::Utility::File file;
  const Yorb::Misc::Utf8String name(path.data(), static_cast<int>(path.size()));
  if (file.Load(name) == nullptr || file.GetSize() == 0 || file.GetSize() > maxBytes) return {};
  return std::vector<char>(file.GetBuffer(), file.GetBuffer() + file.GetSize());
}

}  // namespace Application::Main::Element
