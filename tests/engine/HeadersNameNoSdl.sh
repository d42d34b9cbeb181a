#!/bin/sh
# Fails, naming each line, when a header under the given folders or files names SDL: includes an SDL header,
# declares or uses an SDL type, function or macro (SDL_...), or names one of the engine's SDL classes (Sdl...).
# Prose about the libraries ("decoded by SDL2_image") is no reference to them.
#   HeadersNameNoSdl.sh engine/include/engine
set -u
[ $# -gt 0 ] || { echo "usage: HeadersNameNoSdl.sh FOLDER|HEADER..." >&2; exit 2; }
found=$(grep -rnHE --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]SDL|\bSDL_[A-Za-z]|\bSdl[A-Z]' "$@")
status=$?
if [ $status -eq 0 ]; then
    echo "these public engine headers name SDL (the SDL layer's headers belong in engine/src/sdl):"
    echo "$found"
    exit 1
fi
[ $status -eq 1 ] || exit 2 # grep could not read a folder
echo "no public engine header names SDL"
