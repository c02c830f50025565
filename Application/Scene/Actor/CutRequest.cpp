#include "Application/Scene/Actor/CutRequest.h"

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

CutRequest CutRequest::ForName(const char* cutName) {
  CutRequest request;
  CopyText(request.name, kNameSize, cutName);
  return request;
}

bool CutRequest::AddNumber(std::uint32_t value) {
  if (numberCount >= kNumberLimit) return false;
  numbers[numberCount++] = value;
  return true;
}

bool CutRequest::AddString(const char* text) {
  if (stringCount >= kStringLimit) return false;
  CopyText(strings[stringCount], kStringSize, text);
  ++stringCount;
  return true;
}

CutRequest CutRequest::FromBytes(const void* payload, std::size_t size) {
  CutRequest request;
  if (payload != nullptr) std::memcpy(&request, payload, size < sizeof request ? size : sizeof request);
  request.name[kNameSize - 1] = '\0';
  for (auto& text : request.strings) text[kStringSize - 1] = '\0';
  return request;
}

bool CutRequest::HasName(const char* text) const {
  return text != nullptr && std::strncmp(name, text, kNameSize) == 0;
}

}  // namespace Application::Scene::Actor
