program define _a_cls_msg
  display "class program of `1'"
end
