* date display formats: default layouts, element codes, widths and justification, the earlier code set
display %td 0
display %td -1
display %td 2936550 "|"
display %tc 0
display %tw 2547
display %tm 587
display %tq 192
display %th 97
display %ty 2008
display %tcHH:MM:SS.sss 1234
display %tcHh:MM_am 46800000
display %tcHh:MM_am 0
display %td012 0 "|"
display %-td012 0 "|"
display %~td012 0 "|"
display %tc09 0
display %tdDayname_Month_dd,_CCYY 0
display fmtwidth("%tdDayname_Month_dd,_CCYY")
display %tdDa 0
display %dD_m_Y 0
display %tdm_d 0 "|"
display %tg 17532 "|"
display %-tg 17532 "|"
display %tqCCYY!qq 0
display %tdDAYNAME!| 1
display %tcA.M.+a.m.+AM 43200000
display %tdJJJ/jjj/WW/ww 40
display fmtwidth("%tc")
display fmtwidth("%tc0")
display fmtwidth("%tc0123")
display fmtwidth("%tg012")
display fmtwidth("%tq!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a!a")
display %tgDD 0
