-- The base class of every client class. Native methods carry the "_cpp"
-- tag; scripts call them by their plain names.
for _, name in ipairs({"_callSuperClassFunction", "_wait", "_restrictYieldFunction", "_setLoopInterval",
                       "_getCurrentAreaMaster", "_loadTextDataPermanently", "_delete", "_getStaticActorID"}) do
  local native = name .. "_cpp"
  ActorBaseClass[name] = function(self, ...) return self[native](self, ...) end
end

-- The short name of the super-class call.
function ActorBaseClass:_callSuperClassFunc(name, ...)
  return self:_callSuperClassFunction(name, ...)
end
