* A foreach item is stored from the list's own text: each pass holds exactly its word, whatever the list's next bytes, the previous item's length or the list being the loop macro itself
* items shorter and longer than the one before, and the last word of the list
foreach x in abcdef a abc abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz b {
  display "[`x'] " length("`x'")
}
* quoted items, compound quotes and the empty item
foreach x in "one two" `"say "hi""' "" z {
  display `"[`x']"'
}
* the list is the loop macro: the first item replaces the list
local L p qq rrr
foreach L of local L {
  display "[`L']"
}
local G ab cd
foreach G of local G {
  display "[`G']"
  local G ab cd ef
}
* a global list whose item has the length of the whole list
global W word
foreach W of global W {
  display "[`W'] [$W]"
}
* the body redefines the list to a shorter text of the same item length
local M aa bb cc dd
foreach y of local M {
  display "[`y']"
  local M aa bb
}
