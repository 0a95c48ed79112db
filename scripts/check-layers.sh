#!/bin/sh
# Fails when a source file under src/ includes a header of a folder in a
# higher layer (docs/design.md draws them). Folders of one row may include
# each other. Usage: check-layers.sh [SRC_DIR]
src=${1:-$(dirname "$0")/../src}
cd "$src" || exit 2

# A folder's row: the lower the number, the lower the layer.
rank() {
  case $1 in
    config | util) echo 0 ;;
    app | net) echo 1 ;;
    irc) echo 2 ;;
    script | remote | dcc | lists | services) echo 3 ;;
    ui) echo 4 ;;
    *) echo -1 ;;
  esac
}

bad=0
for dir in */; do
  dir=${dir%/}
  own=$(rank "$dir")
  if [ "$own" -lt 0 ]; then
    echo "$dir/: a folder with no layer; give it a row in scripts/check-layers.sh and docs/design.md"
    bad=1
    continue
  fi
  # Every quoted include that names a folder: file, line, folder.
  hits=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"/]+/' "$dir" \
         | sed -E 's|^([^:]+):([0-9]+):[^"]*"([^"/]+)/.*|\1 \2 \3|')
  [ -n "$hits" ] || continue
  while read -r file line target; do
    theirs=$(rank "$target")
    if [ "$theirs" -gt "$own" ]; then
      echo "$file:$line: $dir includes $target, a layer above it"
      bad=1
    fi
  done <<EOF
$hits
EOF
done
exit $bad
