#!/bin/sh
# Fails when a folder includes a header of a layer above it. The layers, from
# the bottom: lib/ (brelib10), console/, platform/, ui/, then the programs
# (viewer/ with filemanager/, and install/). Inside the viewer, a model
# (viewer/buffer/) reports to its caller and never draws, so it includes
# nothing of the console, ui/ or viewer/view/.
root=${1:-.}
status=0

# forbid FOLDER PATTERN WHY: no file under FOLDER includes a header whose
# path matches PATTERN.
forbid() {
  [ -d "$root/$1" ] || return 0
  hits=$(cd "$root" && find "$1" \( -name '*.h' -o -name '*.cpp' \) -print |
    xargs -r grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($2)")
  if [ -n "$hits" ]; then
    echo "$1 must not include $2 ($3):"
    echo "$hits"
    status=1
  fi
}

forbid lib 'console/|platform/|ui/|viewer/|filemanager/|install/' 'the library knows no program'
forbid console 'platform/|ui/|viewer/|filemanager/|install/' 'the console knows cells and keys only'
forbid platform 'ui/|viewer/|filemanager/|install/' 'OS services know no screen'
forbid ui 'viewer/|filemanager/|install/' 'the widgets are shared by vis and install'
forbid install 'viewer/|filemanager/' 'the installer is a program of its own'
forbid viewer/buffer "console/|ui/|viewer/view/" 'a model never draws'

[ $status -eq 0 ] && echo "every folder includes only the layers below it"
exit $status
