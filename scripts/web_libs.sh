#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, Bullet, FreeType, SQLite)
# with emscripten, from Debian's source packages, into a cache outside the
# checkout: ~/.cache/arena-web/<package>-<version>/{include,lib}. A library
# already in the cache is skipped, so only the first run pays for it.
#
# The sources come through a private apt sources list and state directory
# (the same mirror as the system's own lists, with deb-src added), so the
# machine's apt configuration is never touched.
#
# Prints one line per library and, last, the cache folder.
set -euo pipefail

CACHE="${ARENA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/arena-web}"
JOBS="${JOBS:-$(nproc)}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
mkdir -p "$CACHE"
# Each of emscripten's commands (emcc, emar, em-config...) is a Python
# program, and there are thousands of runs here (SDL2's 150 configure
# checks take four each): Debian's python3, the one its package is made
# for, not whatever python3 comes first in PATH (a version manager's shim
# costs a third of a second a run).
[ -x /usr/bin/python3 ] && export EMSDK_PYTHON="${EMSDK_PYTHON:-/usr/bin/python3}"
# emcc also checks its tools (node, clang, llc and their versions) on every
# run, because Debian's emscripten has a read-only cache where it cannot
# note that the check passed. The check runs once here instead.
if [ "${EMCC_SKIP_SANITY_CHECK:-}" != 1 ]; then
  emcc --check > /dev/null 2>&1 || { emcc --check; exit 1; }
  export EMCC_SKIP_SANITY_CHECK=1
fi

# The Debian version of each source package: the one of the installed -dev
# package, so the browser build uses the same library code as the desktop one.
version_of() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || apt-cache policy "$1" | awk '/Candidate:/{print $2}'; }

APT_DIR="$CACHE/apt"
apt_private() {
  apt-get -q -o Dir::Etc::SourceList="$APT_DIR/sources.list" -o Dir::Etc::SourceParts=- \
    -o Dir::State::Lists="$APT_DIR/lists" -o Dir::Cache="$APT_DIR/cache" \
    -o Debug::NoLocking=1 "$@"
}
apt_ready=0
prepare_apt() {
  [ "$apt_ready" = 1 ] && return
  mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
  # deb-src for every mirror and suite the system lists name (deb822 or one-line form).
  : > "$APT_DIR/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*; do
    [ -f "$f" ] || continue
    case "$f" in
      *.sources)
        awk '/^URIs:/{u=$2} /^Suites:/{s=""; for(i=2;i<=NF;i++) s=s" "$i} /^Components:/{c=""; for(i=2;i<=NF;i++) c=c" "$i}
             /^Signed-By:/{k=$2}
             /^$/{if(u!=""){n=split(s,a," "); for(i=1;i<=n;i++) print "deb-src [signed-by=" k "] " u " " a[i] c}; u=""}
             END{if(u!=""){n=split(s,a," "); for(i=1;i<=n;i++) print "deb-src [signed-by=" k "] " u " " a[i] c}}' "$f" ;;
      *.list) grep -E '^deb ' "$f" | sed 's/^deb /deb-src /' ;;
    esac
  done | grep -E 'debian\.org|debian-security' | sort -u > "$APT_DIR/sources.list.new" || true
  mv "$APT_DIR/sources.list.new" "$APT_DIR/sources.list"
  apt_private update > "$APT_DIR/update.log" 2>&1 || { cat "$APT_DIR/update.log"; exit 1; }
  apt_ready=1
}

# fetch <source package> <version> <dir>: unpacked source tree in <dir>.
fetch() {
  local pkg=$1 ver=$2 dir=$3
  [ -d "$dir" ] && return
  prepare_apt
  local tmp; tmp=$(mktemp -d "$CACHE/src.XXXXXX")
  (cd "$tmp" && apt_private source --download-only "$pkg=$ver" > fetch.log 2>&1 \
     && dpkg-source --no-check -x ./*.dsc src > unpack.log 2>&1) \
    || { cat "$tmp"/*.log; exit 1; }
  mv "$tmp/src" "$dir"; rm -rf "$tmp"
}

# Flags for every library: optimised, no debug info, no threads.
EMFLAGS="-O2 -g0"

build_sqlite() {
  local ver; ver=$(version_of libsqlite3-dev); local out="$CACHE/sqlite3-$ver"
  [ -f "$out/lib/libsqlite3.a" ] && { echo "web-libs: sqlite3 $ver cached"; return; }
  local src="$CACHE/src/sqlite3-$ver"; fetch sqlite3 "$ver" "$src"
  echo "web-libs: building sqlite3 $ver"
  local b; b=$(mktemp -d)
  # The amalgamation is not in Debian's tree; it is made by its own tool from
  # the sources, which needs tclsh: use the prebuilt one when it ships.
  if [ ! -f "$src/sqlite3.c" ]; then
    (cd "$b" && "$src/configure" --disable-tcl > conf.log 2>&1 && make sqlite3.c > amal.log 2>&1) \
      || { tail -30 "$b"/*.log; exit 1; }
    cp "$b/sqlite3.c" "$b/sqlite3.h" "$src/"
  fi
  mkdir -p "$out/lib" "$out/include"
  emcc $EMFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0 -c "$src/sqlite3.c" -o "$b/sqlite3.o"
  emar rcs "$out/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$src/sqlite3.h" "$out/include/"
  rm -rf "$b"
}

# build_cmake_lib <name> <source package> <-dev package> <targets> <cmake args...>
# Configures and builds one CMake library. <targets> "" builds and installs
# everything; otherwise only those targets are built (Bullet's layout: each
# one is installed by the rules of src/<target>/, and the headers at the top
# of src/ go to include/<name>/).
build_cmake_lib() {
  local name=$1 pkg=$2 dev=$3 targets=$4; shift 4
  local ver; ver=$(version_of "$dev"); local out="$CACHE/$name-$ver"
  [ -f "$out/.done" ] && { echo "web-libs: $name $ver cached"; return; }
  local src="$CACHE/src/$name-$ver"; fetch "$pkg" "$ver" "$src"
  echo "web-libs: building $name $ver"
  local b="$CACHE/build/$name-$ver"; rm -rf "$b" "$out"; mkdir -p "$b"
  local build=(cmake --build "$b" -j "$JOBS") install=(cmake --install "$b")
  [ -n "$targets" ] && build+=(--target $targets)
  # The configure checks compile without linking (a static-library try
  # target): an emscripten link runs its JavaScript glue step, a second or so
  # for each of SDL2's 300 checks, and gives the same answers here (SDL2's
  # generated SDL_config.h is the same byte for byte). Each check's project
  # gets the compiler versions emscripten's toolchain file found, which it
  # would otherwise ask emcc for twice per check.
  (emcmake cmake -S "$src" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY \
      "-DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES=CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION" \
      -DCMAKE_C_FLAGS_RELEASE="$EMFLAGS -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$EMFLAGS -DNDEBUG" \
      -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF "$@" > "$b/conf.log" 2>&1 \
   && "${build[@]}" > "$b/build.log" 2>&1 \
   && if [ -z "$targets" ]; then "${install[@]}"; else
        for t in $targets; do cmake --install "$b/src/$t" || exit 1; done \
          && mkdir -p "$out/include/$name" && cp "$src"/src/*.h "$out/include/$name/"; fi > "$b/install.log" 2>&1) \
    || { tail -40 "$b"/*.log; exit 1; }
  rm -rf "$b"; touch "$out/.done"
}

# SDL_ttf is one C file over SDL and FreeType (the font tests' reference and
# the balance chart's labels): compiled directly, without HarfBuzz.
build_sdl2_ttf() {
  local ver; ver=$(version_of libsdl2-ttf-dev); local out="$CACHE/sdl2-ttf-$ver"
  [ -f "$out/lib/libSDL2_ttf.a" ] && { echo "web-libs: sdl2-ttf $ver cached"; return; }
  local src="$CACHE/src/sdl2-ttf-$ver"; fetch libsdl2-ttf "$ver" "$src"
  echo "web-libs: building sdl2-ttf $ver"
  local sdl ft; sdl=$(ls -d "$CACHE"/sdl2-[0-9]*/include/SDL2 | head -1); ft=$(ls -d "$CACHE"/freetype-*/include/freetype2 | head -1)
  local b; b=$(mktemp -d)
  emcc $EMFLAGS -DNDEBUG -I"$sdl" -I"$ft" -c "$src/SDL_ttf.c" -o "$b/SDL_ttf.o"
  mkdir -p "$out/lib" "$out/include/SDL2"
  emar rcs "$out/lib/libSDL2_ttf.a" "$b/SDL_ttf.o"
  cp "$src/SDL_ttf.h" "$out/include/SDL2/"
  rm -rf "$b"
}

# Bullet: only the three libraries the game links (soft bodies, inverse
# dynamics and Bullet 3's common part are left out: most of its build time),
# each compiled as one file (a unity build: its headers are read once, not
# for each of its 150 sources; a third of the CPU time).
build_bullet() {
  build_cmake_lib bullet bullet libbullet-dev "LinearMath BulletCollision BulletDynamics" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF
}
build_freetype() {
  build_cmake_lib freetype freetype libfreetype-dev "" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
# SDL2 with what the game uses: video with WebGL, audio, events, timers and
# files; no 2D renderer, joysticks, haptics, sensors, power, locale, URL
# opening, disk audio or offscreen video.
build_sdl2() {
  build_cmake_lib sdl2 libsdl2 libsdl2-dev "" \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_TEST=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
    -DSDL_RENDER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF
}

# The file that says a library is in the cache.
built_marker() {
  case $1 in sqlite3) echo lib/libsqlite3.a ;; sdl2-ttf) echo lib/libSDL2_ttf.a ;; *) echo .done ;; esac
}

# The sources of what is not cached first, one after another (one private
# apt state), then the four builds side by side: each runs one process for
# long stretches (SQLite's single file, the configure steps), so together
# they keep the cores busy. Their lines come out in a fixed order; SDL_ttf,
# over SDL2 and FreeType, comes last.
mkdir -p "$CACHE/src" "$CACHE/logs"
for lib in sqlite3:sqlite3:libsqlite3-dev bullet:bullet:libbullet-dev freetype:freetype:libfreetype-dev \
           sdl2:libsdl2:libsdl2-dev sdl2-ttf:libsdl2-ttf:libsdl2-ttf-dev; do
  IFS=: read -r name pkg dev <<< "$lib"
  ver=$(version_of "$dev")
  [ -f "$CACHE/$name-$ver/$(built_marker "$name")" ] || fetch "$pkg" "$ver" "$CACHE/src/$name-$ver"
done
steps=(build_sqlite build_bullet build_freetype build_sdl2)
pids=()
for step in "${steps[@]}"; do
  ( start=$SECONDS; $step; echo "web-libs: ${step#build_} took $((SECONDS - start)) s" ) > "$CACHE/logs/$step.log" 2>&1 &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for step in "${steps[@]}"; do cat "$CACHE/logs/$step.log"; done
[ "$failed" = 0 ] || { echo "web-libs: a library failed to build (its log is above)" >&2; exit 1; }
build_sdl2_ttf
echo "$CACHE"
