-- The base class of every client class. Native methods carry the "_cpp"
-- tag; scripts reach them under their plain names too (the same closures,
-- so a call keeps its caller's frame).
for _, name in ipairs({"_callSuperClassFunction", "_wait", "_restrictYieldFunction", "_setLoopInterval",
                       "_getCurrentAreaMaster", "_loadTextDataPermanently", "_delete", "_getStaticActorID"}) do
  rawset(ActorBaseClass, name, ActorBaseClass[name .. "_cpp"])
end

-- The short name of the super-class call.
function ActorBaseClass:_callSuperClassFunc(name, ...)
  return self:_callSuperClassFunction(name, ...)
end
