* stypop lists KIND-NAME.style files along the ado path (first occurrence wins, p# files stand for fifteen styles, names compare case-sensitively, sequence then name orders them, a label line names them), rescans only after clear, lists schemes from their first-letter folder, finds one style's file with whether it may be rewritten, and refuses bad forms
program showlist
  args obj kind
  local lab = substr("`obj'_LABEL", 1, 32)
  if length("`obj'") > 26 {
    local lab = substr("`obj'", 1, 26) + "_LABEL"
  }
  local n = `.`obj'.`kind'.arrnels'
  display "`n' entries"
  forvalues i = 1/`n' {
    display "`.`obj'.`kind'[`i']' | `.`lab'.`kind'[`i']'"
  }
end
stypop populate __STYLES color
showlist __STYLES color
file open fh using stypop_cmd.home/ado/personal/color-late.style, write text
file write fh "sequence 0" _n
file close fh
stypop populate __STYLES color
display `.__STYLES.color.arrnels'
stypop clear __STYLES
stypop populate __STYLES color
display "`.__STYLES.color[1]' `.__STYLES_LABEL.color[1]'"
stypop pop abcdefghijklmnopqrstuvwxyz1234 color
showlist abcdefghijklmnopqrstuvwxyz1234 color
stypop populate __SCHEMES scheme .scheme
showlist __SCHEMES scheme
forvalues i = 1/501 {
  file open fh using stypop_cmd.home/ado/plus/many-m`i'.style, write text
  file write fh "label x" _n
  file close fh
}
stypop populate __STYLES many
display `.__STYLES.many.arrnels' " " `.__STYLES_LABEL.many.arrnels'
stypop stylefile color red
return list
stypop stylefile color nosuch
return list
stypop stylefile scheme mine .scheme
return list
foreach bad in "" "populate" "populate x" "populate abcdefghijklmnopqrstuvwxyz1234567 color" "populate x color .style more" "clear" "clear x y" "stylefile color" "frob" "pop" {
  capture noisily stypop `bad'
  display "`bad': " _rc
}
