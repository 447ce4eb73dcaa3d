# The keys of listed items depend on what start-up made before.
/^.{28} [01] [01] [01] /s/^(.{54}).{8}/\1     KEY/
/^.{28} [01] [01] [01] +[0-9]+ +[0-9]+ +key /s/^(.{63}).*/\1TARGET/
