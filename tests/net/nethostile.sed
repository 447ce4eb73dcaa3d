s/127\.0\.0\.1:[0-9]+/127.0.0.1:PORT/g
s/global P [0-9]+/global P PORT/
