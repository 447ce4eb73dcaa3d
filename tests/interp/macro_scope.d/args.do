args first second third
macro list _first _second
macro list _third
