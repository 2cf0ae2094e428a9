# Shared by scripts/run and scripts/test: install what is missing, configure
# and build. Sourced, not run.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# scdoc turns the manual pages into roff.
PACKAGES=(cmake g++ make qt6-base-dev libgl-dev libyaml-cpp-dev scdoc)

missing=()
for p in "${PACKAGES[@]}" "${EXTRA_PACKAGES[@]:-}"; do
  [ -n "$p" ] || continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # A fresh machine often runs its own updates at first boot: wait for the
  # package manager rather than fail. (apt-get update does not wait for its
  # lock by itself, so it is tried again.)
  for try in $(seq 30); do
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq && break
    [ "$try" -lt 30 ] || exit 1
    echo "apt-get update failed (another package manager running?); trying again in 10 s"
    sleep 10
  done
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# build_tree <folder> [cmake options...]: configure once, then build incrementally.
build_tree() {
  local dir="$1"; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  fi
  cmake --build "$dir" -j"$(nproc)"
}
