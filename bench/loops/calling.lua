-- (b) in Lua with local variables and a local function.
local function f(x) return x + 1 end
local i = 0
while i < 5000000 do i = f(i) end
