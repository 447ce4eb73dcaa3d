* 40,000 operands are refused without exhausting the stack
local a 1+1+1+1+1+1+1+1+1+1
local b `a'+`a'+`a'+`a'+`a'+`a'+`a'+`a'+`a'+`a'
local c `b'+`b'+`b'+`b'+`b'+`b'+`b'+`b'+`b'+`b'
local d `c'+`c'+`c'+`c'+`c'+`c'+`c'+`c'+`c'+`c'
local e `d'+`d'+`d'+`d'
display `e'
