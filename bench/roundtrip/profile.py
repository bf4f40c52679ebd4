"""Where the CPU goes during the small-call loop, from the profiles of
`run.py --profile DIR`: for each launch, CPU time per call of each process
of the launch (the UI process, the engine's web and network processes), and
the top shared objects and symbols of each, by self time.

    python3 bench/roundtrip/profile.py DIR CALLS [--symbols N]

CALLS is the page's small-call count (the `small=` of the query)."""

import argparse
import collections
import glob
import json
import os
import subprocess

HZ = 1999  # run.py records at this frequency


def samples(data, pids):
    """(role, dso, symbol) of every sample taken in the launch's processes."""
    out = subprocess.run(["perf", "script", "-i", data, "-F", "pid,ip,sym,dso", "-G"],
                         capture_output=True, text=True, errors="replace").stdout
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) < 3 or parts[0] not in pids:
            continue
        rest = parts[2]
        dso = rest[rest.rfind("(") + 1:rest.rfind(")")] if "(" in rest else "?"
        symbol = rest[:rest.rfind("(")].strip() if "(" in rest else rest
        yield pids[parts[0]], os.path.basename(dso), symbol


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("calls", type=int)
    parser.add_argument("--symbols", type=int, default=12)
    args = parser.parse_args()
    for data in sorted(glob.glob(os.path.join(args.folder, "*.data"))):
        with open(data[:-len(".data")] + ".pids.json") as f:
            pids = json.load(f)
        by_role = collections.Counter()
        by_dso = collections.defaultdict(collections.Counter)
        by_symbol = collections.defaultdict(collections.Counter)
        for role, dso, symbol in samples(data, pids):
            by_role[role] += 1
            by_dso[role][dso] += 1
            by_symbol[role][f"{symbol} ({dso})"] += 1
        per_call = 1e6 / HZ / args.calls
        print(f"## {os.path.basename(data)[:-5]}")
        for role, count in by_role.most_common():
            print(f"{role}: {count * per_call:.1f} µs per call")
            for dso, n in by_dso[role].most_common(6):
                print(f"    {n * per_call:6.1f} µs  {dso}")
            for symbol, n in by_symbol[role].most_common(args.symbols):
                print(f"    {n * per_call:6.1f} µs    {symbol[:110]}")
        print()


if __name__ == "__main__":
    main()
