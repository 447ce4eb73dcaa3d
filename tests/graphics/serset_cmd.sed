s#fd=[0-9]+ fn=\|.*/(NVJ[0-9a-z]+\.tmp)\|#fd=FD fn=|TMP/\1|#
