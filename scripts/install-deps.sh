#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail

packages=(cmake g++ make libgtest-dev libgmock-dev qt6-base-dev libqcustomplot-dev
          libqcustomplot2.1-qt6 libgl-dev fonts-dejavu-core
          python3 python3-dev pybind11-dev python3-numpy python3-pytest python3-pandas
          libnlopt-cxx-dev libyaml-cpp-dev python3-distributed clang-format
          libcli11-dev libnetcdf-dev libfmt-dev python3-xarray python3-netcdf4
          python3-setuptools python3-pip)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
