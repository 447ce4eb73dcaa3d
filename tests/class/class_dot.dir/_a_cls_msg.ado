program define _a_cls_msg
  display "class `1'"
end
