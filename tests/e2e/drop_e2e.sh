#!/usr/bin/env bash
# Drops real files on the running program, from another X program, and
# checks the backups on disk: the Linux program, then the Windows program
# under Wine, once for each Windows tree given (the 32-bit program users get
# first). Usage: drop_e2e.sh LINUX_BIN WINDOWS_BIN...
set -uo pipefail
linux_bin=$1
shift
windows_bins=("$@")
here=$(cd "$(dirname "$0")" && pwd)
scripts=$(cd "$here/../../scripts" && pwd)
failures=0

if [[ -z ${DISPLAY:-} ]]; then
  echo "drop_e2e: no display; run under scripts/with-display" >&2
  exit 1
fi

tmp=$(mktemp -d /tmp/tamsel-e2e-XXXXXX)

source "$here/lib.sh"

# Qt and GTK sources that delete their files when told "move", with and
# without Shift, offering every action or only a move: the target never
# answers with a move, so every original stays; a drag that offers only a
# move is refused. (With Shift held a GTK source offers nothing but a move.)
drag_matrix() {
  local window=$1 folder=$2 who=$3 n=0 kind keys offer action move copy
  mkdir -p "$folder"
  for kind in qt gtk; do
    # The sources' numbers for a move and a copy (Qt::DropAction, GdkDragAction).
    if [[ $kind == qt ]]; then move=2 copy=1; else move=4 copy=2; fi
    for keys in "" shift; do
      for offer in all move-only; do
        n=$((n + 1))
        local item="$folder/item$n.txt" what="$who: $kind source${keys:+, $keys held}, offering $offer"
        printf 'dragged %d\n' "$n" >"$item"
        local expect=refuse
        [[ $offer == all && ! ($kind == gtk && $keys == shift) ]] && expect=accept
        if [[ $offer == all ]]; then
          drag_onto "$window" "$kind" "$keys" "$expect" "$item"
        else
          drag_onto "$window" "$kind" "$keys" "$expect" --move-only "$item"
        fi
        action=$(source_outcome) || fail "$what: the drag did not end"
        [[ $action != "$move" ]] || fail "$what: the source was told to move"
        grep -q '^deleted' "$tmp/source.log" && fail "$what: the source deleted its file"
        [[ -f $item ]] || fail "$what: the original is gone"
        if [[ $expect == accept ]]; then
          [[ $action == "$copy" ]] || fail "$what: the source was told $action, not a copy"
          wait_for "$folder/item${n}bak/item${n}*秒.txt" || fail "$what: no backup"
        else
          sleep 0.5
          [[ -e $folder/item${n}bak ]] && fail "$what: a refused drag was backed up"
        fi
        end_source
      done
    done
  done
}

# Waits until a file or folder matching the glob exists.
wait_for() { wait_until compgen -G "$1" >/dev/null; }

# Clicks the "yes" radio button (compression) of the main window: its group
# box sits at 0,154 of the client area and the button at 10,16 inside it.
click_yes() {
  local window=$1
  xdotool mousemove --window "$window" $((0 + 10 + 6)) $((154 + 16 + 6))
  sleep 0.2
  xdotool click 1
  [[ -n ${TAMSEL_E2E_SHOT:-} ]] && import -window root "$TAMSEL_E2E_SHOT"
}

make_fixture() {
  local root=$1
  mkdir -p "$root/docs/photos/sub" "$root/docs/photos/empty"
  printf 'report\n' >"$root/docs/report.txt"
  printf 'a\n' >"$root/docs/photos/a.txt"
  printf 'b\n' >"$root/docs/photos/sub/b.txt"
}

check_backups() {
  local root=$1 who=$2
  wait_for "$root/docs/reportbak/report*年*秒.txt" || fail "$who: no plain copy of report.txt"
  wait_for "$root/docs/photosbak/photos*年*秒/sub/b.txt" || fail "$who: no plain copy of the photos tree"
  [[ -d $(compgen -G "$root/docs/photosbak/photos*秒" | head -1)/empty ]] || fail "$who: empty folder not copied"
}

# --- Linux ---------------------------------------------------------------
if [[ -x $linux_bin/tamsel ]]; then
  root=$tmp/linux
  make_fixture "$root"
  mkdir -p "$tmp/home" "$tmp/fakebin"
  # The folder opening after each backup goes to a recording stand-in.
  printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s"\n' "$tmp/opened" >"$tmp/fakebin/xdg-open"
  chmod +x "$tmp/fakebin/xdg-open"
  HOME=$tmp/home PATH=$tmp/fakebin:$PATH XDG_CONFIG_HOME=$tmp/home/.config \
    "$linux_bin/tamsel" >"$tmp/linux.log" 2>&1 &
  program=$!
  if window=$(wait_window Tamselv1.0 30); then
    drag_onto "$window" qt "" accept "$root/docs/report.txt" "$root/docs/photos"
    check_backups "$root" linux
    [[ $(source_outcome) == 1 ]] || fail "linux: the source was not told a copy: $(cat "$tmp/source.log")"
    for _ in $(seq 100); do [[ $(wc -l <"$tmp/opened" 2>/dev/null) -ge 2 ]] && break; sleep 0.1; done
    grep -qx "$root/docs/reportbak" "$tmp/opened" || fail "linux: reportbak not opened"
    grep -qx "$root/docs/photosbak" "$tmp/opened" || fail "linux: photosbak not opened"
    end_source
    drag_matrix "$window" "$root/drags" linux
    # "yes": the next drop writes an archive, and the choice is stored at once.
    click_yes "$window"
    wait_line "$tmp/home/.config/Tamsel/set.ini" '^zips=yes$' || fail "linux: zips=yes not stored"
    drag_onto "$window" qt "" accept "$root/docs/report.txt"
    wait_for "$root/docs/reportbak/report*年*秒.zip" || fail "linux: no archive of report.txt"
    end_source
    xdotool windowactivate --sync "$window" key Escape 2>/dev/null || xdotool key --window "$window" Escape
    # "key --window" can send the release as a synthetic event after the
    # program has gone, leaving Esc held on the server for the Wine half.
    xdotool keyup Escape 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$program" 2>/dev/null; then
      fail "linux: Esc did not end the program"
    else
      wait "$program"; rc=$?
      [[ $rc == 0 ]] || fail "linux: exit code $rc"
    fi
    program=
    echo "drop_e2e: linux program checked"
  else
    fail "linux: the main window did not appear"
  fi
else
  echo "drop_e2e: no Linux program at $linux_bin/tamsel"
fi

# --- Windows, under Wine ---------------------------------------------------
drop_on_windows_program() {
  local windows_bin=$1 who root window
  who="wine $(basename "$(dirname "$windows_bin")")"
  if [[ ! -f $windows_bin/tamsel.exe ]]; then
    fail "no Windows program at $windows_bin/tamsel.exe: build the Windows trees first"
    return
  fi
  root=$tmp/$(basename "$(dirname "$windows_bin")")
  make_fixture "$root"
  # The Windows program keeps set.ini beside itself: start without one and
  # put back whatever was there.
  [[ -f $windows_bin/set.ini ]] && mv "$windows_bin/set.ini" "$tmp/set.ini.saved"
  "$scripts/wine-run" "$windows_bin/tamsel.exe" >"$tmp/wine.log" 2>&1 &
  program=$!
  # Wine's start (and a prefix's first start) is slow on a loaded machine.
  if window=$(wait_window Tamselv1.0 120); then
    drag_onto "$window" qt "" accept "$root/docs/report.txt" "$root/docs/photos"
    check_backups "$root" "$who"
    end_source
    # The files are there before the drop's run has ended: the shell's copy
    # still flushes them, with the program's windows disabled, which drop a
    # click. The last item's backup folder opens once its backup is done.
    wait_window photosbak 60 >/dev/null || fail "$who: the photos backup folder did not open"
    click_yes "$window"
    wait_line "$windows_bin/set.ini" 'zips=yes' || fail "$who: zips=yes not stored"
    drag_onto "$window" qt "" accept "$root/docs/photos"
    wait_for "$root/docs/photosbak/photos*年*秒.zip" || fail "$who: no archive of the photos folder"
    end_source
    echo "drop_e2e: $who checked"
  else
    fail "$who: the main window did not appear"
  fi
  kill "$program" 2>/dev/null; program=
  WINEPREFIX=$(dirname "$windows_bin")/wineprefix wineserver -k 2>/dev/null
  rm -f "$windows_bin/set.ini"
  [[ -f $tmp/set.ini.saved ]] && mv "$tmp/set.ini.saved" "$windows_bin/set.ini"
}

for windows_bin in "${windows_bins[@]}"; do
  drop_on_windows_program "$windows_bin"
done

if ((failures)); then
  echo "drop_e2e: $failures failure(s)"
  exit 1
fi
echo "drop_e2e: passed"
