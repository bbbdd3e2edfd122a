#!/usr/bin/env python3
"""The default schedule of corvina-cli optimize against the best fixed schedule.

Usage: bench/oracle_sweep.py [--cli build/corvina-cli] [--designs FILE] [--seeds 3]
                             [--limit 10] [--find 5] [--grid 0.0001,0.0003,...]
                             [--count 12] [--large 0] [--against FILE]

For each design ("v k t m" per line, from FILE or bench/gen_designs.py):
1. A short --descend run (seed 1, the default schedule) finds a size b0 that one run
   completes. (A fixed scale from the grid may need a bias expansion beyond the
   sliders' range on large coverings, and is then refused.)
2. The sweep: each fixed schedule of the grid (--criteria absolute --bias-scale S)
   runs every seed with the time limit, at b0, b0 - 1, ... as long as some schedule
   completes every seed (at most --steps sizes; upwards from b0 when none does at b0).
   The target b is the smallest size some schedule completed for every seed, and the
   oracle is the schedule with the smallest median time there. The neighbours of the
   best scale on a finer grid are tried too.
3. The default (no schedule flags) runs the same seeds on the target b.
With --against FILE ("v k t m b oracle-median-seconds" per line, from an earlier
sweep's table) only step 3 runs, on those sizes, against those medians: the default
of another build measured against the same oracles.
Times are the processes' CPU time (user + system), so other work on the machine
counts less. A run that does not complete counts as infinite time. The last column
says whether the default's median is within twice the oracle's.
"""
import argparse
import math
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_designs  # noqa: E402

INF = float("inf")


def run(cli, design, b, seed, limit, flags, extra=()):
    """(completed, CPU seconds, complete size) of one run."""
    v, k, t, m = design
    with tempfile.TemporaryDirectory() as tmp:
        args = [cli, "optimize", "--v", str(v), "--k", str(k), "--t", str(t), "--m", str(m),
                "--b", str(b), "--seed", str(seed), "--time", str(limit), "--quiet",
                "--out", os.path.join(tmp, "c.txt"), *JOBS, *flags, *extra]
        proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                text=True)
        _, status, usage = os.wait4(proc.pid, 0)
        err = proc.stderr.read()
        proc.stderr.close()
    cpu = usage.ru_utime + usage.ru_stime
    code = os.waitstatus_to_exitcode(status)
    if code == 2:
        return None, cpu, None  # the schedule cannot be set for this design
    size = None
    for line in err.splitlines():
        if line.startswith("requirement met"):
            size = int(line.split(": ")[1].split()[0])
    return code == 0, cpu, size


def schedule(scale):
    return ["--criteria", "absolute", "--bias-scale", "%g" % scale]


def sweep(cli, design, b, scales, seeds, limit, log):
    """{scale: [cpu or INF per seed]}; a scale stops at its first failing seed."""
    out = {}
    for s in scales:
        times = []
        for seed in seeds:
            ok, cpu, _ = run(cli, design, b, seed, limit, schedule(s))
            if ok is None:
                times = None
                break
            times.append(cpu if ok else INF)
            if not ok:
                break
        if times is None:
            continue
        times += [INF] * (len(seeds) - len(times))
        out[s] = times
        log("  b=%d scale %g: %s" % (b, s, " ".join("%.2f" % x for x in times)))
    return out


def median(xs):
    return statistics.median(xs)


def default_row(cli, name, design, b, oracle_label, oracle, seeds, limit, log):
    """The table row of the default schedule on b blocks against the oracle's median."""
    dtimes = []
    for seed in seeds:
        ok, cpu, _ = run(cli, design, b, seed, limit, [])
        dtimes.append(cpu if ok else INF)
    log("  b=%d default: %s" % (b, " ".join("%.2f" % x for x in dtimes)))
    dmed = median(dtimes)
    ratio = dmed / oracle if oracle > 0 else INF
    return (name, str(b), oracle_label, "%.3f" % oracle, "%.3f" % dmed if dmed < INF else "-",
            "%d/%d" % (sum(x < INF for x in dtimes), len(seeds)),
            "%.2f" % ratio if ratio < INF else "-", "yes" if ratio <= 2 else "no")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--cli", default="build/corvina-cli")
    ap.add_argument("--designs", help="file of 'v k t m' lines (default: bench/gen_designs.py)")
    ap.add_argument("--count", type=int, default=12, help="generated designs")
    ap.add_argument("--large", type=int, default=0, help="generated designs of thousands of blocks")
    ap.add_argument("--gen-seed", type=int, default=1)
    ap.add_argument("--seeds", type=int, default=3)
    ap.add_argument("--limit", type=float, default=10)
    ap.add_argument("--find", type=float, default=5, help="seconds of the descend run")
    ap.add_argument("--grid", default="0.0001,0.0003,0.001,0.003,0.01")
    ap.add_argument("--steps", type=int, default=3, help="sizes below (or above) b0 to try")
    ap.add_argument("--against", help="file of 'v k t m b oracle-median' lines: the default only")
    a = ap.parse_args()

    global JOBS
    helptext = subprocess.run([a.cli, "--help"], capture_output=True, text=True).stdout
    JOBS = ["--jobs", "1"] if "--jobs" in helptext else []

    if a.designs:
        with open(a.designs) as f:
            designs = [tuple(map(int, l.split()[:4])) for l in f if l.strip() and l[0] != "#"]
    else:
        designs = (gen_designs.designs(a.gen_seed, a.count)
                   + gen_designs.large_designs(a.gen_seed, a.large))
    grid = [float(x) for x in a.grid.split(",")]
    seeds = list(range(1, a.seeds + 1))
    log = lambda s: print(s, file=sys.stderr, flush=True)
    rows = []
    if a.against:
        with open(a.against) as f:
            sizes = [l.split() for l in f if l.strip() and l[0] != "#"]
        for x in sizes:
            try:
                d, b, oracle = tuple(map(int, x[:4])), int(x[4]), float(x[5])
            except (ValueError, IndexError):
                sys.exit("%s: '%s' is not 'v k t m b oracle-median'" % (a.against, " ".join(x)))
            name = "c(%d,%d,%d,%d)" % d
            log(name)
            rows.append(default_row(a.cli, name, d, b, "", oracle, seeds, a.limit, log))
        designs = []
    for d in designs:
        v, k, t, m = d
        name = "c(%d,%d,%d,%d)" % d
        log(name)
        lb = gen_designs.lower_bound(*d)
        start, b0 = max(lb + 2, math.ceil(lb * 1.3)), None
        for _ in range(4):
            _, _, b0 = run(a.cli, d, start, 1, a.find, [], ["--descend"])
            if b0:
                break
            start = math.ceil(start * 1.3)
        if not b0:
            rows.append((name, "-", "no covering found", "", "", "", "", ""))
            continue
        # Step down from b0 while some schedule completes every seed; the target is the
        # last size that one did (or the first above b0 when b0 itself fails).
        target, best, b, direction = None, None, b0, -1
        for _ in range(a.steps + 1):
            times = sweep(a.cli, d, b, grid, seeds, a.limit, log)
            done = {s: x for s, x in times.items() if max(x) < INF}
            if done:
                s = min(done, key=lambda s: median(done[s]))
                # The neighbours on a grid three times finer.
                times.update(sweep(a.cli, d, b, [s / 3 ** 0.5, s * 3 ** 0.5], seeds, a.limit, log))
                done = {s: x for s, x in times.items() if max(x) < INF}
                target = b
                best = min(done, key=lambda s: median(done[s]))
                oracle = median(done[best])
                if direction > 0:
                    break
            elif target is not None:
                break
            elif b == b0:
                direction = 1
            b += direction
        if target is None:
            rows.append((name, "%d+" % b0, "none completes all seeds", "", "", "", "", ""))
            continue
        rows.append(default_row(a.cli, name, d, target, "--bias-scale %.2g" % best, oracle,
                                seeds, a.limit, log))
    print("| design | b | oracle (--criteria absolute) | oracle median s | default median s "
          "| default successes | ratio | pass |")
    print("|---|---|---|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


if __name__ == "__main__":
    main()
