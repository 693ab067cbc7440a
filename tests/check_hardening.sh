#!/usr/bin/env bash
# Fails unless the shipped binary carries the hardening that Debian's own
# packages get: PIE, full RELRO with immediate binding, a stack protector and
# fortified C library calls.
set -u
binary=$1
failed=0
check() { # description, then a command that must succeed
  local what=$1
  shift
  if "$@" >/dev/null 2>&1; then
    echo "ok: $what"
  else
    echo "MISSING: $what"
    failed=1
  fi
}
recorded=$(readelf -p .GCC.command.line "$binary" 2>/dev/null)
check "position-independent executable" grep -q 'Type:.*DYN' <(readelf -h "$binary")
check "RELRO segment" grep -q 'GNU_RELRO' <(readelf -lW "$binary")
check "immediate binding (-z now)" grep -Eq 'BIND_NOW|FLAGS_1.*NOW' <(readelf -dW "$binary")
check "-fstack-protector-strong" grep -q -- '-fstack-protector-strong' <<<"$recorded"
# The define leaves no record of its own; its mark is the checked C library
# calls it substitutes, such as fprintf's.
check "fortified C library calls (_FORTIFY_SOURCE)" grep -Eq '__[a-z0-9]+_chk@' <(readelf -sW --dyn-syms "$binary" | grep -v __stack_chk_fail)
check "stack protector in the code" grep -q '__stack_chk_fail' <(readelf -sW --dyn-syms "$binary")
exit $failed
