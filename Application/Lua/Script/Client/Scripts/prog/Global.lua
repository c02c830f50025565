-- The client's Global class: its methods are the control's; the scripts add their own.
-- Native methods carry the "_cpp" tag; scripts reach them under their plain
-- names too (the same closures, so a waiting call keeps its caller's frame).
for _, name in ipairs({"_defineClass", "_defineBaseClass", "_createActor", "_canCreateActorByName",
                       "_getActorByName", "_isInstanceOf", "_isExistActor", "_getStaticActor",
                       "_isExistStaticActor"}) do
  rawset(Global, name, Global[name .. "_cpp"])
end
