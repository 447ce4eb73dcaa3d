* a sixth sum() in one expression fails
display sum(1)+sum(1)+sum(1)+sum(1)+sum(1)+sum(1)
