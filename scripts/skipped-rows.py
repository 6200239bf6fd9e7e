#!/usr/bin/env python3
"""Prints which Qt Test rows a CTest run skipped and why, from the run's log, so a run that
passed without some of its rows says so at its end (CTest shows them only with -V).

    scripts/skipped-rows.py build/Testing/Temporary/LastTest.log

One line per reason: how many rows it skipped and in which suites. Prints nothing when no
row was skipped; exits 0 either way (the run's own status is CTest's).
"""

import re
import sys
from collections import Counter, defaultdict

# "SKIP   : tst_Suite::function(row) reason" (the row is left out for a function without data)
SKIP = re.compile(r"^SKIP\s+:\s+(\w+)::\w+\((.*?)\)\s?(.*)$")


def skipped(lines):
    """Maps each reason to a count of its rows per suite."""
    reasons = defaultdict(Counter)
    for line in lines:
        m = SKIP.match(line.rstrip("\n"))
        if m:
            suite, _, reason = m.groups()
            reasons[reason.strip() or "(no reason given)"][suite] += 1
    return reasons


def main():
    if len(sys.argv) != 2:
        print("usage: skipped-rows.py LOG", file=sys.stderr)
        return 2
    try:
        with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
            reasons = skipped(log)
    except OSError as error:
        print(f"skipped-rows: cannot read the test log: {error}", file=sys.stderr)
        return 0
    if not reasons:
        return 0
    total = sum(sum(s.values()) for s in reasons.values())
    print(f"\n{total} test rows were skipped (counted as passed above):")
    for reason, suites in sorted(reasons.items(), key=lambda r: (-sum(r[1].values()), r[0])):
        where = ", ".join(f"{suite} {count}" for suite, count in sorted(suites.items()))
        print(f"  {sum(suites.values()):4}  {reason}  ({where})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
