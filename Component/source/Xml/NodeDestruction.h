#pragma once

namespace Component::Xml {

class DOM_Node;

// Who keeps a pointer to a node outside its tree (a list control's selected
// item) hears of the node's end here: every element and every document is
// told, on the thread that destroys it, before anything of it goes, so a
// document's whole tree is still there to be searched. A document released
// in one step (see DOM_Document) tells only itself, not its elements.
using NodeDestructionListener = void (*)(const DOM_Node& node);

// One listener per process, set once by the library that keeps such
// pointers; null removes it. The listener must be safe to call on any
// thread that destroys nodes.
void SetNodeDestructionListener(NodeDestructionListener listener);
NodeDestructionListener GetNodeDestructionListener();

// Calls the listener, when there is one.
void NotifyNodeDestruction(const DOM_Node& node);

}  // namespace Component::Xml
