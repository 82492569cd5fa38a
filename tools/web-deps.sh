#!/usr/bin/env bash
# Installs the web build's tools (Debian's emscripten, and chromium for the browser test) and
# builds Bullet, SQLite, FreeType, libpng and zlib for WebAssembly from Debian's source packages
# into build/web-deps.
# Debian's emscripten has a frozen cache with no ports, so every library the game links comes
# from here. The source packages are fetched through a private apt configuration under
# build/web-deps/apt: the machine's own apt set-up is left as it is.
#   tools/web-deps.sh            toolchain + libraries
#   tools/web-deps.sh --browser  also chromium and puppeteer-core (the browser test)
set -euo pipefail
cd "$(dirname "$0")/.."

browser=0
[ "${1:-}" = "--browser" ] && browser=1

# fonttools cuts the UI font down, brotli and gzip precompress the page's files, python3-pil draws its icons.
packages=(emscripten dpkg-dev xz-utils cmake ninja-build nlohmann-json3-dev libstb-dev fonts-dejavu-core python3 gzip
  fonttools brotli python3-pil)
[ $browser -eq 1 ] && packages+=(chromium)
# Node.js may come from elsewhere than Debian (its npm then comes with it).
command -v node >/dev/null || packages+=(nodejs)
[ $browser -eq 1 ] && ! command -v npm >/dev/null && packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emcc finds its JavaScript modules (acorn) there.
export NODE_PATH=/usr/share/nodejs

deps=$PWD/build/web-deps
prefix=$deps/prefix
jobs=$(($(nproc) < 4 ? $(nproc) : 4))
mkdir -p "$deps"

# The test drives chromium with puppeteer-core (no browser of its own is downloaded). The
# versions and checksums of it and everything it pulls in are fixed by web/test/package-lock.json;
# no package's install scripts run.
if [ $browser -eq 1 ] && ! cmp -s web/test/package-lock.json "$deps/node/package-lock.json"; then
  rm -rf "$deps/node"
  mkdir -p "$deps/node"
  cp web/test/package.json web/test/package-lock.json "$deps/node/"
  (cd "$deps/node" && npm ci --no-audit --no-fund --ignore-scripts --silent >/dev/null)
fi

stamp=$deps/.built-v5
[ -f "$stamp" ] && exit 0

# A private apt configuration that knows only Debian's source archive.
apt_dir=$deps/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
cat >"$apt_dir/sources.list.d/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt_opts=(-o "Dir::Etc::SourceParts=$apt_dir/sources.list.d" -o "Dir::Etc::SourceList=/dev/null"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
mkdir -p "$apt_dir/cache/archives/partial"

fetch() {  # fetch PACKAGE: unpacks Debian's source package of PACKAGE into $deps/src/
  local pkg=$1
  if ! ls -d "$deps/src/$pkg"-*/ >/dev/null 2>&1; then
    mkdir -p "$deps/src"
    [ -f "$apt_dir/lists/.updated" ] || { apt-get "${apt_opts[@]}" update -qq && touch "$apt_dir/lists/.updated"; }
    (cd "$deps/src" && apt-get "${apt_opts[@]}" source -qq "$pkg" >/dev/null)
  fi
  ls -d "$deps/src/$pkg"-*/ | head -n 1
}

# Bullet: only the libraries the engine links (dynamics, collision, linear math).
bullet_src=$(fetch bullet)
echo "Building Bullet for WebAssembly from $bullet_src"
emcmake cmake -S "$bullet_src" -B "$deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
  -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF >/dev/null
cmake --build "$deps/bullet-build" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
mkdir -p "$prefix/lib" "$prefix/include/bullet"
cp "$deps/bullet-build/src/BulletDynamics/libBulletDynamics.a" "$deps/bullet-build/src/BulletCollision/libBulletCollision.a" \
  "$deps/bullet-build/src/LinearMath/libLinearMath.a" "$prefix/lib/"
(cd "$bullet_src/src" && find . -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;)

# SQLite: the amalgamation, compiled as one file.
sqlite_src=$(fetch sqlite3)
echo "Building SQLite for WebAssembly from $sqlite_src"
sqlite_build=$deps/sqlite-build
mkdir -p "$sqlite_build" "$prefix/include/sqlite"
if [ ! -f "$sqlite_src/sqlite3.c" ]; then
  (cd "$sqlite_src" && ./configure --quiet >/dev/null && make -s sqlite3.c >/dev/null)
fi
emcc -O2 -c "$sqlite_src/sqlite3.c" -o "$sqlite_build/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0
emar rcs "$prefix/lib/libsqlite3.a" "$sqlite_build/sqlite3.o"
cp "$sqlite_src/sqlite3.h" "$prefix/include/sqlite/"

# zlib, for libpng and FreeType: the library's C files compiled as they are.
zlib_src=$(fetch zlib)
echo "Building zlib for WebAssembly from $zlib_src"
zlib_build=$deps/zlib-build
rm -rf "$zlib_build"
mkdir -p "$zlib_build" "$prefix/include/zlib"
for c in adler32 compress crc32 deflate infback inffast inflate inftrees trees uncompr zutil; do
  emcc -O2 -c "$zlib_src/$c.c" -o "$zlib_build/$c.o"
done
emar rcs "$prefix/lib/libz.a" "$zlib_build"/*.o
cp "$zlib_src/zlib.h" "$zlib_src/zconf.h" "$prefix/include/zlib/"

# libpng: its C files with the configuration it ships prebuilt, and no SIMD code.
png_src=$(fetch libpng1.6)
echo "Building libpng for WebAssembly from $png_src"
png_build=$deps/png-build
rm -rf "$png_build"
mkdir -p "$png_build" "$prefix/include/png"
cp "$png_src/scripts/pnglibconf.h.prebuilt" "$png_build/pnglibconf.h"
for c in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
  emcc -O2 -c "$png_src/$c.c" -o "$png_build/$c.o" -I"$png_build" -I"$prefix/include/zlib" -DPNG_ARM_NEON_OPT=0 \
    -DPNG_INTEL_SSE_OPT=0 -DPNG_MIPS_MSA_OPT=0 -DPNG_POWERPC_VSX_OPT=0
done
emar rcs "$prefix/lib/libpng16.a" "$png_build"/*.o
cp "$png_src/png.h" "$png_src/pngconf.h" "$png_build/pnglibconf.h" "$prefix/include/png/"

# FreeType: its own CMake build, on the zlib above rather than a copy of its own (which would
# clash with libpng's at link time), without the other optional libraries (bzip2, bitmap-in-PNG,
# shaping, WOFF2).
freetype_src=$(fetch freetype)
echo "Building FreeType for WebAssembly from $freetype_src"
rm -rf "$deps/freetype-build" "$prefix/include/freetype2"
emcmake cmake -S "$freetype_src" -B "$deps/freetype-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF -DFT_REQUIRE_ZLIB=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include/zlib" -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
# Only the modules for TrueType outlines and the smooth renderer (the desktop build removes the
# other font drivers when it opens a font): the rest is never linked into the page.
grep -E 'tt_driver_class|(psnames|sfnt)_module_class|ft_smooth_renderer_class' \
  "$freetype_src/include/freetype/config/ftmodule.h" >"$deps/freetype-build/include/freetype/config/ftmodule.h"
cmake --build "$deps/freetype-build" -j "$jobs" --target freetype >/dev/null
cp "$deps/freetype-build/libfreetype.a" "$prefix/lib/"
mkdir -p "$prefix/include/freetype2"
cp -r "$freetype_src/include/ft2build.h" "$freetype_src/include/freetype" "$prefix/include/freetype2/"
# The configuration the build wrote: the zlib above, the optional libraries off, the modules above.
cp "$deps/freetype-build/include/freetype/config/"*.h "$prefix/include/freetype2/freetype/config/"

# Header-only libraries, apart from the host's other headers (which must not reach emcc).
mkdir -p "$prefix/include/json" "$prefix/include/stb"
cp -r /usr/include/nlohmann "$prefix/include/json/"
cp -r /usr/include/stb "$prefix/include/stb/"

touch "$stamp"
echo "Web libraries are in $prefix"
