#pragma once

namespace Tovi {
class InputElement;
struct RoutedEventArgs;
}  // namespace Tovi

namespace Tovi::Input {

class InputBindingCollection;
class KeyGesture;
class PadGesture;
class RoutedCommand;
struct CommandParameter;

// An element's own input bindings, kept in the thread's context for the
// element (the core cannot hold the collection itself). Made on first use;
// the collection dies with its element. A background load's collections
// follow its elements to the UI thread when the worker's context is merged.
InputBindingCollection& GetInputBindings(const InputElement& element);
// Null while the element has no collection.
InputBindingCollection* FindInputBindings(const InputElement& element);

// The element's class handlers call this for its input events, offered to
// the class's shared bindings (`InputElement::SetClassInputBindings`) first
// and then to the element's own: key down and up go to the key gestures, mouse down, up, move and wheel to
// the mouse gestures, text input to the character gestures and pad changes to the pad gestures. Arguments of
// another kind than the gestures read match nothing. Answers whether a binding matched.
bool TranslateElementInput(InputElement& element, RoutedEventArgs& args);

// Make a key or pad binding (the three binding flags clear) over the
// gesture and add it to the element's own bindings. The binding takes the
// gesture; a null command or gesture adds nothing (and a gesture handed
// over is deleted). Answer whether a binding was added.
bool AddKeyBinding(InputElement& element, RoutedCommand* command, KeyGesture* gesture,
                   const CommandParameter& parameter, InputElement* target);
bool AddPadBinding(InputElement& element, RoutedCommand* command, PadGesture* gesture,
                   const CommandParameter& parameter, InputElement* target);

// Makes the calling thread's elements run their input bindings from their
// class handlers, and drop their collections when destroyed.
void InstallInputBindingTranslation();

}  // namespace Tovi::Input
