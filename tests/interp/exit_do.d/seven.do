exit 7
global seven ran
