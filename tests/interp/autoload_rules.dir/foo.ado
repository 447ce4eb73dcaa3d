program define foo
display "`0'"
end
