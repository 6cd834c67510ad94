#!/bin/sh
# Makes the Debian package from a release build in build-package/ and prints the package's path
# on its last line. Install it with: sudo apt install ./build-package/pendrel_*.deb
set -eu
cd "$(dirname "$0")/.."
# dpkg-dev for dpkg-shlibdeps and dpkg-buildflags; file lets CPack find the programs.
./scripts/setup.sh dpkg-dev file >&2

# Debian's own compiler and linker flags, with every hardening feature.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DPENDREL_BUILD_TESTS=OFF -DPENDREL_BUILD_BENCH=OFF $launcher \
    "-DCMAKE_CXX_FLAGS=$cxxflags" "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" >&2
cmake --build build-package -j "$(nproc)" >&2
rm -f build-package/pendrel_*.deb
(cd build-package && cpack -G DEB) >&2
deb=$(ls "$PWD"/build-package/pendrel_*.deb)
echo "$deb"
