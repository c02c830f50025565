#pragma once

// Helpers for what the toolkit's forms and resource dictionaries are made
// of: the namespace declarations of a root, property elements
// ("Window.Resources", "Button.Template" ...), resource sources, input
// bindings, grid definitions, a control's template by key, an icon list and
// keyed dictionary entries.

#include <string>
#include <string_view>
#include <vector>

#include "tools/UiMarkup/MarkupElement.h"

namespace Tools::UiMarkup {

// The namespaces a root declares: the default one ("xmlns") and the one of
// the "x:" names ("xmlns:x": "x:Key", "x:Type"). The toolkit's reader skips
// both; they keep the files well-formed for other XML tools.
inline constexpr std::string_view kPresentationNamespace =
    "http://schemas.microsoft.com/winfx/2006/xaml/presentation";
inline constexpr std::string_view kMarkupNamespace = "http://schemas.microsoft.com/winfx/2006/xaml";

// Puts "xmlns" and "xmlns:x" first on `root` unless it declares them.
void DeclareMarkupNamespaces(MarkupElement& root);

// A form's root: "Window" with the namespaces and, when given, its "Name".
MarkupElement MakeWindow(std::string_view name = {});
// A resource dictionary file's root: "ResourceDictionary" with the
// namespaces.
MarkupElement MakeResourceDictionary();

// The property element "<owner's tag>.<property>" of `owner`: the existing
// one, else a new last child.
MarkupElement& PropertyElement(MarkupElement& owner, std::string_view property);

// "{x:Type name}" and "{StaticResource key}".
std::string TypeExtension(std::string_view typeName);
std::string StaticResourceExtension(std::string_view key);

// ".Resources" with one "ResourceDictionary Source=..." per source, in
// order; answers the property element.
MarkupElement& AddResourceSources(MarkupElement& owner, const std::vector<std::string>& sources);

// An input binding in `owner`'s ".InputBindings", with its gesture and its
// "Command"; answers the binding for the optional attributes (Modifiers,
// CommandParameter, CommandTarget, IsUp, IsRepeat, HandledEventsToo,
// ToviShowAnchor, ToviIsUpdate).
MarkupElement& AddKeyBinding(MarkupElement& owner, std::string_view key, std::string_view command);
MarkupElement& AddMouseBinding(MarkupElement& owner, std::string_view mouseAction, std::string_view command);
MarkupElement& AddPadBinding(MarkupElement& owner, std::string_view padAction, std::string_view command);
MarkupElement& AddCharBinding(MarkupElement& owner, std::string_view character, std::string_view command);

// A "RoutedCommand Name=..." declaring a command of the form.
MarkupElement& AddRoutedCommand(MarkupElement& owner, std::string_view name);

// "Grid.ColumnDefinitions" with a "ColumnDefinition Width=..." per width
// (an empty width writes no attribute), and the rows' counterpart with
// "Height"; answer the property element.
MarkupElement& AddColumnDefinitions(MarkupElement& grid, const std::vector<std::string>& widths);
MarkupElement& AddRowDefinitions(MarkupElement& grid, const std::vector<std::string>& heights);

// "<control>.Template" with "StaticResource ResourceKey=key".
MarkupElement& SetTemplateResource(MarkupElement& control, std::string_view resourceKey);

// "IconControl.IconDatas" with an "IconData IconID=..." per id.
MarkupElement& SetIconDatas(MarkupElement& iconControl, const std::vector<std::string>& iconIds);

// Dictionary entries keyed by "x:Key", with "TargetType" as
// "{x:Type targetType}" when a type is given; answer the entry.
MarkupElement& AddControlTemplate(MarkupElement& dictionary, std::string_view key,
                                  std::string_view targetType);
MarkupElement& AddDataTemplate(MarkupElement& dictionary, std::string_view key, std::string_view targetType);
MarkupElement& AddStyle(MarkupElement& dictionary, std::string_view key, std::string_view targetType);

}  // namespace Tools::UiMarkup
