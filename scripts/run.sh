#!/usr/bin/env bash
# Sets everything up and starts the application: installs the Debian packages,
# builds optimised in build/release and starts Discwright.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"

app=build/release/discwright/discwright
if [ -x "$app" ]; then
  exec "$app" "$@"
fi
echo "The application itself is not built yet; the libraries and tools were built in build/release."
