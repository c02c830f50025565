#include "tools/UiMarkup/FormMarkup.h"

namespace Tools::UiMarkup {

namespace {

MarkupElement& AddBinding(MarkupElement& owner, std::string_view tag, std::string_view gestureName,
                          std::string_view gesture, std::string_view command) {
  MarkupElement& binding = PropertyElement(owner, "InputBindings").Add(tag);
  binding.Set(gestureName, gesture);
  binding.Set("Command", command);
  return binding;
}

MarkupElement& AddDefinitions(MarkupElement& grid, std::string_view property, std::string_view tag,
                              std::string_view sizeName, const std::vector<std::string>& sizes) {
  MarkupElement& definitions = PropertyElement(grid, property);
  for (const std::string& size : sizes) {
    MarkupElement& definition = definitions.Add(tag);
    if (!size.empty()) {
      definition.Set(sizeName, size);
    }
  }
  return definitions;
}

MarkupElement& AddEntry(MarkupElement& dictionary, std::string_view tag, std::string_view key,
                        std::string_view targetType) {
  MarkupElement& entry = dictionary.Add(tag);
  entry.Set("x:Key", key);
  if (!targetType.empty()) {
    entry.Set("TargetType", TypeExtension(targetType));
  }
  return entry;
}

}  // namespace

void DeclareMarkupNamespaces(MarkupElement& root) {
  // "xmlns:x" first, so that "xmlns" ends up before it.
  if (root.Find("xmlns:x") == nullptr) {
    root.SetFirst("xmlns:x", kMarkupNamespace);
  }
  if (root.Find("xmlns") == nullptr) {
    root.SetFirst("xmlns", kPresentationNamespace);
  }
}

MarkupElement MakeWindow(std::string_view name) {
  MarkupElement window("Window");
  DeclareMarkupNamespaces(window);
  if (!name.empty()) {
    window.Set("Name", name);
  }
  return window;
}

MarkupElement MakeResourceDictionary() {
  MarkupElement dictionary("ResourceDictionary");
  DeclareMarkupNamespaces(dictionary);
  return dictionary;
}

MarkupElement& PropertyElement(MarkupElement& owner, std::string_view property) {
  std::string tag = owner.Tag();
  tag.push_back('.');
  tag += property;
  if (MarkupElement* existing = owner.FindChild(tag)) {
    return *existing;
  }
  return owner.Add(tag);
}

std::string TypeExtension(std::string_view typeName) {
  std::string text = "{x:Type ";
  text += typeName;
  text.push_back('}');
  return text;
}

std::string StaticResourceExtension(std::string_view key) {
  std::string text = "{StaticResource ";
  text += key;
  text.push_back('}');
  return text;
}

MarkupElement& AddResourceSources(MarkupElement& owner, const std::vector<std::string>& sources) {
  MarkupElement& resources = PropertyElement(owner, "Resources");
  for (const std::string& source : sources) {
    resources.Add("ResourceDictionary").Set("Source", source);
  }
  return resources;
}

MarkupElement& AddKeyBinding(MarkupElement& owner, std::string_view key, std::string_view command) {
  return AddBinding(owner, "KeyBinding", "Key", key, command);
}

MarkupElement& AddMouseBinding(MarkupElement& owner, std::string_view mouseAction, std::string_view command) {
  return AddBinding(owner, "MouseBinding", "MouseAction", mouseAction, command);
}

MarkupElement& AddPadBinding(MarkupElement& owner, std::string_view padAction, std::string_view command) {
  return AddBinding(owner, "PadBinding", "PadAction", padAction, command);
}

MarkupElement& AddCharBinding(MarkupElement& owner, std::string_view character, std::string_view command) {
  return AddBinding(owner, "CharBinding", "Char", character, command);
}

MarkupElement& AddRoutedCommand(MarkupElement& owner, std::string_view name) {
  return owner.Add("RoutedCommand").Set("Name", name);
}

MarkupElement& AddColumnDefinitions(MarkupElement& grid, const std::vector<std::string>& widths) {
  return AddDefinitions(grid, "ColumnDefinitions", "ColumnDefinition", "Width", widths);
}

MarkupElement& AddRowDefinitions(MarkupElement& grid, const std::vector<std::string>& heights) {
  return AddDefinitions(grid, "RowDefinitions", "RowDefinition", "Height", heights);
}

MarkupElement& SetTemplateResource(MarkupElement& control, std::string_view resourceKey) {
  MarkupElement& property = PropertyElement(control, "Template");
  property.Add("StaticResource").Set("ResourceKey", resourceKey);
  return property;
}

MarkupElement& SetIconDatas(MarkupElement& iconControl, const std::vector<std::string>& iconIds) {
  MarkupElement& datas = PropertyElement(iconControl, "IconDatas");
  for (const std::string& id : iconIds) {
    datas.Add("IconData").Set("IconID", id);
  }
  return datas;
}

MarkupElement& AddControlTemplate(MarkupElement& dictionary, std::string_view key,
                                  std::string_view targetType) {
  return AddEntry(dictionary, "ControlTemplate", key, targetType);
}

MarkupElement& AddDataTemplate(MarkupElement& dictionary, std::string_view key, std::string_view targetType) {
  return AddEntry(dictionary, "DataTemplate", key, targetType);
}

MarkupElement& AddStyle(MarkupElement& dictionary, std::string_view key, std::string_view targetType) {
  return AddEntry(dictionary, "Style", key, targetType);
}

}  // namespace Tools::UiMarkup
