* 801 operands make a program longer than its limit
local a 1+1+1+1+1+1+1+1+1+1
local c `a'+`a'+`a'+`a'+`a'+`a'+`a'+`a'+`a'+`a'
local d `c'+`c'+`c'+`c'+`c'+`c'+`c'+`c'
display `d'+1
