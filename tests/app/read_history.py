#!/usr/bin/env python3
"""Reads a Tovi history file with Python's own sqlite3, as any other program may:
checks that it is whole and prints its row count and its first row's target and
what ("rows N", then "target|what"). Names are stored as their bytes (Latin-1)."""
import sqlite3
import sys


def main() -> int:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True)
    (check,) = db.execute("PRAGMA integrity_check").fetchone()
    if check != "ok":
        print(f"integrity check: {check}", file=sys.stderr)
        return 1
    (rows,) = db.execute("SELECT count(*) FROM history").fetchone()
    print(f"rows {rows}")
    first = db.execute("SELECT target, what FROM history ORDER BY id LIMIT 1").fetchone()
    if first:
        print("|".join(bytes(v).decode("latin-1") for v in first))
    return 0


if __name__ == "__main__":
    sys.exit(main())
