#!/bin/sh
# expect_in_dumps.sh DUMP PATTERN [DUMP PATTERN ...]: each scene dump holds its pattern (an
# extended regular expression), so a tour's shot shows the moment its name promises.
status=0
while [ $# -ge 2 ]; do
  if ! grep -Eq "$2" "$1"; then
    echo "$1: no $2" >&2
    status=1
  fi
  shift 2
done
exit $status
