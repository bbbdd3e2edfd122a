#!/usr/bin/env python3
"""Prints varied covering designs, one "v k t m" line each, reproducibly from a seed.

Usage: bench/gen_designs.py [--seed N] [--count N] [--large N]

The designs spread over v 8..30, k 3..8, t 2..5 and t <= m <= min(k + 2, v), with
L = 1. A design is kept when its simple lower bound (the m-subsets over what one
block covers) lies between 4 and 600 blocks and a block's list stays short enough
for a run of seconds (larger coverings take minutes per run: outside an hour's sweep). Designs are drawn in turn from four kinds (t = m <= k, t < m
<= k, m > k, and coverings above 150 blocks) so every kind appears.

--large N appends N designs whose lower bound lies between 1 000 and 3 000 blocks,
drawn from a stream of their own so that the first list stays what it was.
"""
import argparse
import math
import random


def one_block_cover(v, k, t, m):
    """m-subsets that meet one k-block in at least t points."""
    return sum(math.comb(k, i) * math.comb(v - k, m - i) for i in range(t, min(k, m) + 1))


def lower_bound(v, k, t, m):
    return math.ceil(math.comb(v, m) / one_block_cover(v, k, t, m))


def kind_of(v, k, t, m):
    if lower_bound(v, k, t, m) > 150:
        return 3
    if m > k:
        return 2
    return 0 if t == m else 1


def draw(rng, v_min):
    v = rng.randint(v_min, 30)
    k = rng.randint(3, min(8, v - 2))
    t = rng.randint(2, min(5, k - 1))
    m = rng.randint(t, min(k + 2, v - 1))
    return (v, k, t, m)


def designs(seed, count):
    rng = random.Random(seed)
    seen, out = set(), []
    wanted = 0
    while len(out) < count:
        d = v, k, t, m = draw(rng, 8)
        if d in seen or kind_of(*d) != wanted:
            continue
        lb = lower_bound(*d)
        per_block = one_block_cover(*d)
        if not 4 <= lb <= 600 or per_block > 800 or math.comb(v, m) > 60000:
            continue
        seen.add(d)
        out.append(d)
        wanted = (wanted + 1) % 4
    return out


def large_designs(seed, count):
    rng = random.Random(seed + 1000)
    seen, out = set(), []
    while len(out) < count:
        d = v, k, t, m = draw(rng, 16)
        if d in seen or not 1000 <= lower_bound(*d) <= 3000:
            continue
        if one_block_cover(*d) > 800 or math.comb(v, m) > 100000:
            continue
        seen.add(d)
        out.append(d)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=16)
    ap.add_argument("--large", type=int, default=0)
    a = ap.parse_args()
    for d in designs(a.seed, a.count) + large_designs(a.seed, a.large):
        print(*d)


if __name__ == "__main__":
    main()
