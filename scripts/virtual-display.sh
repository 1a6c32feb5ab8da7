# Sourced by the scripts that need a display of their own.
#   start_virtual_display WIDTHxHEIGHT SCRATCH
# starts Xvfb on a display it picks itself (a free one, whose number it writes to -displayfd),
# sets VIRTUAL_DISPLAY to ":N", and at the script's exit stops it and removes SCRATCH (the
# caller's temporary folder).
start_virtual_display() {
  command -v Xvfb >/dev/null || { echo "Xvfb is needed (apt-get install xvfb)" >&2; exit 1; }
  _virtual_scratch=$2
  exec {_virtual_fd}<> <(:)
  Xvfb -displayfd "$_virtual_fd" -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  _virtual_xvfb=$!
  trap 'kill "$_virtual_xvfb" 2>/dev/null && wait "$_virtual_xvfb" 2>/dev/null; rm -rf "$_virtual_scratch"' EXIT
  local number
  read -r -t 10 -u "$_virtual_fd" number || { echo "Xvfb did not start" >&2; exit 1; }
  VIRTUAL_DISPLAY=":$number"
}
