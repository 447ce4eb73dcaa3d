* with haverdll empty the client library is found by its own name along the loader's search path
haver describe CPI using db.txt
