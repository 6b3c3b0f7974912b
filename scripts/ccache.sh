# Sourced by scripts/test and scripts/run: CMake arguments that compile through
# ccache when it is installed, and clear a launcher an earlier configure set
# when it is not.
if command -v ccache >/dev/null 2>&1; then
  # Paths below the base folder are hashed relative to it, so checkouts side
  # by side (worktrees, CI work folders) share cached objects.
  if [ -z "${CCACHE_BASEDIR:-}" ]; then
    CCACHE_BASEDIR="$(cd .. && pwd)"
    [ "$CCACHE_BASEDIR" != "/" ] || CCACHE_BASEDIR="$PWD"
    export CCACHE_BASEDIR
  fi
  # Builds with debug information hash their working folder unless told not
  # to, which would keep checkouts from sharing; a shared object's debug
  # information then names the checkout that compiled it first.
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-true}"
  P905_LAUNCHER_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  P905_LAUNCHER_ARGS=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
