* metafiles carry their texts and hatch patterns: a graph file's title written as a font and text records in both metafiles, the stroke font keeping texts as lines, and a hatched gdi rectangle filled with a pattern brush of its bitmap (the check reads the files record by record, and the WMF with wmf2svg too)
set obs 5
generate y = _n
generate x = _n * 2
graph7 y x, title("HELLOTITLE") saving(g)
translate g.gph g.wmf
translate g.gph g.emf, translator(gph2emf)
translator set gph2wmf nuvrafonts on
translate g.gph s.wmf
translate g.gph s.emf, translator(gph2emf)
translator reset gph2wmf
* a hatched rectangle, a rotated and centred text, then a solid rectangle
gdi init 6 4 255 255 255
gdi shadergb = 255 0 0
gdi shadepattern = pattern3
gdi shadechange
gdi rectangle 4000 4000 12000 12000
gdi textrgb = 0 0 255
gdi textangle = 90
gdi texthalign = center
gdi textchange
gdi text 16000 8000 TURNED
gdi shadepattern = pattern10
gdi shadechange
gdi rectangle 20000 4000 28000 12000
gdi end
translate @Graph r.wmf
translate @Graph r.emf
