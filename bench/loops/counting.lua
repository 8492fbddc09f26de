-- (a) in Lua with a local variable.
local i = 0
while i < 5000000 do i = i + 1 end
