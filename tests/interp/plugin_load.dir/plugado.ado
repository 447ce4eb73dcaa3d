program plugado, plugin using(hello.plugin)
