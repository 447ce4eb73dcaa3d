program myado
  display "myado"
end
