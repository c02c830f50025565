#include "Application/Scene/Actor/CutPlayRequest.h"

#include <cstring>

namespace Application::Scene::Actor {

namespace {

// Copies at most size - 1 bytes and always terminates: a name as long as the
// field, or longer, never loses its terminator.
void CopyText(char* destination, std::uint32_t size, const char* text) {
  std::memset(destination, 0, size);
  if (text == nullptr) return;
  std::size_t length = std::strlen(text);
  if (length > size - 1) length = size - 1;
  std::memcpy(destination, text, length);
}

}  // namespace

CutPlayRequest CutPlayRequest::ForName(const char* cutName) {
  CutPlayRequest request;
  CopyText(request.name, kNameSize, cutName);
  return request;
}

bool CutPlayRequest::AddString(const char* text) {
  if (stringCount >= kStringLimit) return false;
  CopyText(strings[stringCount], kStringSize, text);
  ++stringCount;
  return true;
}

bool CutPlayRequest::AddParameter(std::int32_t value) {
  if (parameterCount >= kParameterLimit) return false;
  parameters[parameterCount++] = value;
  return true;
}

}  // namespace Application::Scene::Actor
