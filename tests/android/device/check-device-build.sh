#!/usr/bin/env bash
# Configures and links the device build (hosts/android/ndk) on this machine against stand-ins
# (LB_HOST_CHECK), then checks the library: it links with nothing undefined (the targets' source
# lists hold), exports the JNI entry points alone, and every loaded segment is aligned for 16 KB
# pages.
#   check-device-build.sh SOURCE_ROOT BUILD_DIR
set -euo pipefail
root=$1
build=$2
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Unoptimised: the check is of the lists and the link, and this is what takes least time.
cmake -S "$root/hosts/android/ndk" -B "$build" -DLB_HOST_CHECK=ON -DCMAKE_BUILD_TYPE= \
  "${launcher[@]}" >"$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$(nproc)" >"$build.build.log" 2>&1 ||
  { grep -E "error|undefined" "$build.build.log" | head -n 40; exit 1; }
library=$build/libluckburrow.so
exports=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ')
if [[ "$exports" != "JNI_OnLoad JNI_OnUnload " ]]; then
  echo "device build: the library exports more than its JNI entry points: $exports" >&2
  exit 1
fi
misaligned=$(readelf -lW "$library" | awk '$1 == "LOAD" && $NF != "0x4000"')
if [[ -n "$misaligned" ]]; then
  echo "device build: segments not aligned for 16 KB pages:" >&2
  echo "$misaligned" >&2
  exit 1
fi
echo "device build: linked; exports $exports; segments aligned to 16 KB"
