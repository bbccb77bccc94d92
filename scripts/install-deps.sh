#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tamsel need:
# `install-deps.sh program` only those of the Linux program, `install-deps.sh`
# (or `all`) everything. Idempotent: packages that are already installed are
# left alone, and nothing is fetched when everything is present.
set -euo pipefail

# What building and running the Linux program needs (`make run`).
program_packages=(
  cmake ninja-build g++ make pkg-config zlib1g-dev
  # the archives' DEFLATE encoder on Linux
  libdeflate-dev
  qt6-base-dev libxcb1-dev
  # Qt's own dialogs (the folder picker) in Chinese
  qt6-translations-l10n
  # CJK text: AR PL UMing has SimSun's metrics at 12 pixels, which the fixed
  # layout of the windows is made for (Qt, and Wine in place of SimSun);
  # WenQuanYi Micro Hei for the rest
  fonts-arphic-uming fonts-wqy-microhei
)

# What building everything and running every test needs besides (`make test`).
test_packages=(
  googletest libgtest-dev
  # Windows cross builds (zlib linked statically from the mingw package)
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 libz-mingw-w64-dev
  # running both Windows builds: wine32 runs the i686 program users get,
  # wine64 the x86_64 one (`wine` picks the loader)
  wine wine64 wine32:i386
  # the fonts Wine draws window frames and dialogs with (Marlett, Tahoma)
  fonts-wine
  # a display for window tests and screenshots
  xvfb xauth openbox xdotool x11-utils imagemagick
  # xrdb: Xft.dpi for the screenshots at 150 %
  x11-xserver-utils
  # independent ZIP readers and peers for tests and the benchmark
  locales
  unzip zip p7zip-full libarchive-tools python3 time pigz
  # peers of the plain copy's benchmark
  rsync bc
  # ACLs and extended attributes set and read by the copy tests; btrfs and
  # XFS, where copies share their blocks with the source
  acl attr btrfs-progs xfsprogs
  # fault tests: a FUSE file system of the tests' own, ext4 on loop devices
  libfuse3-dev fuse3 e2fsprogs mount
  # backup destinations: an exFAT and an NTFS stick on loop devices, a share
  # over SSH from a server the test starts on 127.0.0.1
  exfat-fuse exfatprogs ntfs-3g openssh-server openssh-client sshfs
  # a GTK drag source for the end-to-end drops
  python3-gi gir1.2-gtk-3.0
  # a Wayland session for the platform test: a headless compositor, and Qt's
  # Wayland platform that the program must not end up on
  weston qt6-wayland
  # the release packages: built by CPack (dpkg-shlibdeps), checked by lintian
  # and appstreamcli, their documents compressed reproducibly
  dpkg-dev file lintian appstream gzip
  # what tells two builds of one commit apart, when they differ
  diffoscope-minimal
  # `make format`
  clang-format
)

case ${1:-all} in
  program) packages=("${program_packages[@]}") ;;
  all) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [program|all]" >&2; exit 2 ;;
esac

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi

# wine32 is an i386 package: the architecture is added once, before the
# package lists are read.
added_architecture=0
if [[ ${1:-all} == all ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "install-deps: adding the i386 architecture"
  "${sudo[@]}" dpkg --add-architecture i386
  added_architecture=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

# Services that come with test packages (openssh-server's sshd) are never
# started by the install: a policy-rc.d refuses every start while apt runs,
# unless the machine has a policy of its own.
policy=/usr/sbin/policy-rc.d
remove_policy() { "${sudo[@]}" rm -f "$policy"; }
if ((${#missing[@]} > 0 || added_architecture)); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  if [[ ! -e $policy ]]; then
    printf '#!/bin/sh\n# install-deps.sh: no service starts while test packages install\nexit 101\n' |
      "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod 755 "$policy"
    trap remove_policy EXIT
  fi
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
  # The tests start an sshd of their own on 127.0.0.1; the system's SSH
  # server that came with the package stays off, at boot too (masked, as
  # `systemctl mask` does, which also works where systemd is not running).
  if [[ " ${missing[*]} " == *" openssh-server "* ]]; then
    echo "install-deps: masking ssh.service and ssh.socket (the tests run their own sshd)"
    for unit in ssh.service ssh.socket; do
      "${sudo[@]}" ln -sfn /dev/null "/etc/systemd/system/$unit"
    done
  fi
fi

# Wine takes its ANSI code page from the locale; tests run it as zh_CN.UTF-8
# (code page 936), which glibc must have generated.
if [[ ${1:-all} == all ]] && ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  echo "install-deps: generating the zh_CN.UTF-8 locale"
  if ! grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'zh_CN.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen >/dev/null
fi
