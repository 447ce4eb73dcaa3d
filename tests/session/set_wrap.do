* set memory past 32 bits: 4g and a large increase would wrap the setting, a large decrease falls below zero; all refused, the size kept
do set_wrap.steps.txt, nostop
