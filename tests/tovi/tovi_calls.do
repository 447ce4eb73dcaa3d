* calls of small functions in scalar loops keep their results, messages, codes and tracebacks: the call depth limit, wrong argument counts and types, a function dropped or redefined between calls, arguments changed by the callee (a vector read by subscript among them), results that change type or shape, failures and exit() in a callee
set tovioptimize off
do tovi_calls.inc
tovi
tovi clear
end
set tovioptimize on
do tovi_calls.inc
tovi
tovi clear
end
set tovilnum on
do tovi_calls.inc
set tovilnum off
