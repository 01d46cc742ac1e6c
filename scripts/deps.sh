#!/bin/sh
# Installs the Debian packages the build and the tests need, when missing.
# Runs apt-get as root, or through sudo; does nothing when all are present.
set -e
packages="g++ make cmake pkg-config libgtest-dev libgmock-dev libncurses-dev libvterm-dev gzip bzip2 xz-utils man-db less"
missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0
echo "installing missing packages:$missing"
if [ "$(id -u)" = 0 ]; then
  run=""
elif command -v sudo >/dev/null 2>&1; then
  run="sudo"
else
  echo "error: packages missing:$missing; install them as root (no sudo here)" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$run apt-get update -q
$run apt-get install -y -q --no-install-recommends $missing
