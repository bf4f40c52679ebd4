#!/usr/bin/env python3
"""Prints a one-screen summary of a ctest JUnit report."""
import sys
import xml.etree.ElementTree as ET

try:
    root = ET.parse(sys.argv[1]).getroot()
except (OSError, ET.ParseError) as err:
    print(f"test summary: no report ({err})")
    sys.exit(0)

cases = root.iter("testcase")
counts = {"passed": 0, "failed": 0, "skipped": 0}
failed = []
by_group = {}
for case in cases:
    name = case.get("name", "?")
    group = name.split(".")[0] if name.startswith("e2e.") else name.split(".")[0]
    status = case.get("status", "run")
    if case.find("failure") is not None or case.find("error") is not None or status == "fail":
        counts["failed"] += 1
        failed.append(name)
        outcome = "failed"
    elif case.find("skipped") is not None or status in ("notrun", "disabled"):
        counts["skipped"] += 1
        outcome = "skipped"
    else:
        counts["passed"] += 1
        outcome = "passed"
    by_group.setdefault(group, {"passed": 0, "failed": 0, "skipped": 0})[outcome] += 1

print()
print("=== Vorlix test summary ===")
for group in sorted(by_group):
    c = by_group[group]
    print(f"  {group:40s} {c['passed']:5d} passed  {c['failed']:3d} failed  {c['skipped']:3d} skipped")
print(f"  {'total':40s} {counts['passed']:5d} passed  {counts['failed']:3d} failed  {counts['skipped']:3d} skipped")
for name in failed:
    print(f"  FAILED: {name}")
