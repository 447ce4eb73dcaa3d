* gettoken splits a macro's text: parse characters, bound groups, quotes, and its refusals
do gettoken.d/lines, nostop
