program define bar
display "bar"
end
