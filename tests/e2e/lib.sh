# What the end-to-end scripts share: waiting for windows and files, and
# dragging paths from a drag source onto a window with the real pointer.
# The script sets here (this folder), tmp (its scratch folder), linux_bin
# (the Linux build's programs) and failures before it sources this file;
# the scratch folder goes, and the programs started end, when it exits.

cleanup() {
  [[ -n ${program:-} ]] && kill "$program" 2>/dev/null
  [[ -n ${source_pid:-} ]] && kill "$source_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
  # What was on the screen, for the log.
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "  window $w: $(xdotool getwindowname "$w" 2>/dev/null) $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
  done
  cat "$tmp/source.log" "$tmp/linux.log" 2>/dev/null | sed 's/^/  log: /' | head -20
}

# Waits for a visible window of the given title, up to SECONDS (10); prints
# its id.
wait_window() {
  local title=$1 seconds=${2:-10} id
  for _ in $(seq $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1)
    if [[ -n $id ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# drag_onto WINDOW SOURCE KEYS EXPECT [--move-only] PATH...: drags the paths
# from a drag source onto the window's centre. SOURCE: qt (tamsel-drag-source)
# or gtk (gtk_drag_source.py); KEYS: "" or a key held during the drag (shift);
# EXPECT: accept (the button is released once the target has answered that
# it takes the drop, however long a loaded machine makes that) or refuse.
drag_onto() {
  local window=$1 kind=$2 keys=$3 expect=$4 title; shift 4
  if [[ $kind == gtk ]]; then
    /usr/bin/python3 "$here/gtk_drag_source.py" 20 20 "$@" >"$tmp/source.log" 2>&1 &
    title=tamsel-gtk-drag-source
  else
    "$linux_bin/tamsel-drag-source" 20 20 "$@" >"$tmp/source.log" 2>&1 &
    title=tamsel-drag-source
  fi
  source_pid=$!
  local src
  src=$(wait_window "$title") || { fail "no $kind drag source window"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$src")"
  local sx=$((X + WIDTH / 2)) sy=$((Y + HEIGHT / 2))
  eval "$(xdotool getwindowgeometry --shell "$window")"
  local tx=$((X + WIDTH / 2)) ty=$((Y + HEIGHT / 2))
  xdotool mousemove $sx $sy
  sleep 0.2
  [[ -n $keys ]] && xdotool keydown "$keys"
  xdotool mousedown 1
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((sx + (tx - sx) * i / 10)) $((sy + (ty - sy) * i / 10))
    sleep 0.1
  done
  xdotool mousemove $((tx + 2)) $((ty + 2))
  if [[ $expect == accept ]]; then
    target_accepts || fail "$kind source: the target never answered that it takes the drop"
  else
    sleep 0.5
  fi
  xdotool mouseup 1
  [[ -n $keys ]] && xdotool keyup "$keys"
  return 0
}

# Runs the command until it succeeds, for up to ten seconds.
wait_until() {
  for _ in $(seq 100); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Waits until the drag source has been told that the target takes the drop.
target_accepts() { wait_until grep -q '^target action [1-9]' "$tmp/source.log"; }

# Waits until the file holds a line matching the pattern (grep -E).
wait_line() { wait_until grep -aqE "$2" "$1"; }

# Waits until the drag source has told how its drag ended; prints the action.
source_outcome() {
  wait_until grep -q '^drop action' "$tmp/source.log" || return 1
  awk '/^drop action/ {print $3; exit}' "$tmp/source.log"
}

end_source() {
  kill "$source_pid" 2>/dev/null
  wait "$source_pid" 2>/dev/null
  source_pid=
}

