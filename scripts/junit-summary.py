#!/usr/bin/env python3
"""Adds up JUnit XML reports: prints "N passed, N failed" and per-file counts.

Usage: junit-summary.py REPORT.xml... ; a missing or unreadable report counts
as one failure, so a layer that crashed before writing it cannot look green.
"""
import sys
import xml.etree.ElementTree as ET


def count(path):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as error:
        print(f"  {path}: unreadable ({error})", file=sys.stderr)
        return 0, 1
    passed = failed = 0
    for case in root.iter("testcase"):
        if case.find("skipped") is not None or case.get("status") in ("notrun", "disabled"):
            continue
        if case.find("failure") is not None or case.find("error") is not None or case.get("failure"):
            failed += 1
        else:
            passed += 1
    return passed, failed


def main(paths):
    total_passed = total_failed = 0
    for path in paths:
        passed, failed = count(path)
        print(f"  {path}: {passed} passed, {failed} failed", file=sys.stderr)
        total_passed += passed
        total_failed += failed
    print(f"{total_passed} passed, {total_failed} failed")
    return 1 if total_failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
