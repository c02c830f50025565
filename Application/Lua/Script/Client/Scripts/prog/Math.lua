-- The client's Math class: its methods are the control's; the scripts add their own.
-- Native methods carry the "_cpp" tag; scripts reach them under their plain
-- names too (the same closures).
for _, name in ipairs({"_randomInteger", "_randomFloat", "_randomIntegerWithSeed", "_randomFloatWithSeed"}) do
  rawset(Math, name, Math[name .. "_cpp"])
end
