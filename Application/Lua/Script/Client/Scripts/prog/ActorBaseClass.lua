-- The base class of every client class: the short name of the super-class call.
function ActorBaseClass:_callSuperClassFunc(name, ...)
  return self:_callSuperClassFunction(name, ...)
end
