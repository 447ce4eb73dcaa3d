#!/usr/bin/env bash
# Guards the layers: no file of the engine, the console layer or a window
# subsystem's logic includes a toolkit header, and the console program links
# no toolkit library.  Usage: layers.sh SOURCE_DIR NUVRA_BINARY
set -u
src=$1 bin=$2
status=0
for d in engine tovi graphics net platform w dialog viewer editors graphwin; do
  [ -d "$src/$d" ] || continue
  found=$(grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](Q[A-Za-z]+|qt[a-z]*/)' \
    --include='*.h' --include='*.cpp' "$src/$d")
  if [ -n "$found" ]; then
    echo "toolkit header included outside frontend/:"
    echo "$found"
    status=1
  fi
done
if readelf -d "$bin" | grep -E 'NEEDED.*libQt' ; then
  echo "$bin links a toolkit library"
  status=1
fi
# Engine-owned loops wait in the engine's own wait, never in a nested one.
if [ -d "$src/frontend" ] && grep -rnE '(QDialog|QMessageBox|Box|box|dialog|Dialog)[^;]*(\.|->)exec\(' "$src/frontend"; then
  echo "a nested dialog loop in frontend/"
  status=1
fi
exit $status
