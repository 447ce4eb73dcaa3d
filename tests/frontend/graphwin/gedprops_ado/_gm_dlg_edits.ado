*! The graph editing program's stand-in for the toolbar's end-to-end test:
*! a colour chosen for a line becomes the line's style, and the toolbar is
*! raised again for the object.
program define _gm_dlg_edits
	syntax , object(string) style(string)
	if `"`style'"' == "line(color(blue))" {
		.`object'.style.line.color.styledex = 3
	}
	_gedi toolbar line .`object'
end
