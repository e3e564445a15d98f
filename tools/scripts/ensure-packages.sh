#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing,
# and the German and Burmese locales the tests also run in.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-wine
    libusb-1.0-0-dev libfftw3-dev
    umockdev libumockdev-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth clang-format git qt6-gtk-platformtheme
    fonts-noto-core fonts-urw-base35 locales
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ $status == "install ok installed" ]] || missing+=("$p")
done
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)

if [[ ${#missing[@]} -gt 0 ]]; then
    echo "Installing missing packages: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

for name in de_DE my_MM; do
    if ! locale -a | grep -qx "$name.utf8"; then
        echo "Generating the locale $name.UTF-8"
        "${sudo[@]}" localedef -i "$name" -c -f UTF-8 "$name.UTF-8"
    fi
done
