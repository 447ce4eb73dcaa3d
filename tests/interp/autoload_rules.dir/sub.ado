program define sub
inner
end
program define inner
display "inner runs"
end
