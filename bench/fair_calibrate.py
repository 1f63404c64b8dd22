#!/usr/bin/env python3
"""The fair hint's calibration: learn it from recorded play, and check it.

Records come from `fair_hint_bench --play FIRST COUNT --record FILE`, one line
per decision: seed, step, stock, exact, orders, clears, chance, cleared.

  fair_calibrate.py fit TABLE.inc TABLE.csv RECORDS...
      learns, per stock row and share bin of the sampled decisions, the share
      of hands cleared, and writes the table game/ compiles in (TABLE.inc)
      and the same as data (TABLE.csv)
  fair_calibrate.py check RECORDS...
      per 10-point bin of stated chance: decisions, mean stated, share
      cleared; the Brier score at each hand's first decision beside that of
      always stating the base rate
"""
import csv
import sys

# Must match game/fair_calibration.cpp.
SHARE_BINS = 13  # the last: no order counted within the budget
SHARED = SHARE_BINS - 1
STOCK_ROW = [0, 6, 6, 6, 6, 6, 6, 6, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 0]
ROWS = max(STOCK_ROW) + 1
# Weight of the bin's share over all rows in a cell, in decisions.
PRIOR = 20.0


def share_bin(clears, orders):
    if orders <= 0:
        return SHARE_BINS - 1
    if clears <= 0:
        return 0
    if clears >= orders:
        return SHARED - 1
    return min(max(1 + 10 * clears // orders, 1), SHARED - 2)


def read(paths):
    rows = []
    for path in paths:
        with open(path, newline="") as f:
            for r in csv.DictReader(f):
                rows.append({k: float(v) if k == "chance" else int(v) for k, v in r.items()})
    return rows


def monotone(values, weights):
    """Weighted pool-adjacent-violators: the closest non-decreasing row."""
    blocks = []  # [value, weight, size]
    for v, w in zip(values, weights):
        blocks.append([v, w, 1])
        while len(blocks) > 1 and blocks[-2][0] > blocks[-1][0]:
            v2, w2, n2 = blocks.pop()
            v1, w1, n1 = blocks.pop()
            w = w1 + w2
            blocks.append([(v1 * w1 + v2 * w2) / w if w > 0 else (v1 + v2) / 2, w, n1 + n2])
    out = []
    for v, _, n in blocks:
        out += [v] * n
    return out


def learn(records):
    """The table, per row and bin: the share cleared, non-decreasing in the share."""
    records = [r for r in records if not r["exact"]]
    won = [[0] * SHARE_BINS for _ in range(ROWS)]
    seen = [[0] * SHARE_BINS for _ in range(ROWS)]
    for r in records:
        row = STOCK_ROW[min(max(r["stock"], 1), 19)]
        b = share_bin(r["clears"], r["orders"])
        seen[row][b] += 1
        won[row][b] += r["cleared"]
    # A thin cell leans on its bin over every row (the share seen says most
    # of what a decision is worth), a full one speaks for itself.
    pooled = [(sum(won[row][b] for row in range(ROWS)) + 1) /
              (sum(seen[row][b] for row in range(ROWS)) + 2) for b in range(SHARE_BINS)]
    table = []
    for row in range(ROWS):
        cells = [(won[row][b] + PRIOR * pooled[b]) / (seen[row][b] + PRIOR)
                 for b in range(SHARE_BINS)]
        # Rising with the share; the bin of no order counted stands apart.
        table.append(monotone(cells[:SHARED], [seen[row][b] + 1 for b in range(SHARED)]) +
                     cells[SHARED:])
    return table, seen, won


def fit(inc_path, csv_path, paths):
    records = [r for r in read(paths) if not r["exact"]]
    table, seen, won = learn(records)
    with open(inc_path, "w") as f:
        f.write("// Written by bench/fair_calibrate.py fit; see bench/fair_calibration.md.\n")
        f.write("constexpr std::array<int, 20> kStockRowOf{%s};\n" % ", ".join(map(str, STOCK_ROW)))
        f.write("constexpr std::array<std::array<double, kShareBins>, %d> kCleared{{\n" % ROWS)
        for row in table:
            f.write("    {%s},\n" % ", ".join("%.3f" % v for v in row))
        f.write("}};\n")
    with open(csv_path, "w") as f:
        f.write("row,stock,bin,decisions,cleared,stated\n")
        for row in range(ROWS):
            stocks = [s for s in range(1, 20) if STOCK_ROW[s] == row]
            for b in range(SHARE_BINS):
                f.write("%d,%d-%d,%d,%d,%d,%.3f\n" % (row, stocks[0], stocks[-1], b, seen[row][b],
                                                       won[row][b], table[row][b]))
    print("fitted on %d sampled decisions of %d hands" %
          (len(records), len({r["seed"] for r in records})))


def check(paths):
    records = read(paths)
    hands = {r["seed"]: r["cleared"] for r in records}
    print("%d decisions over %d hands, %.1f%% of hands cleared" %
          (len(records), len(hands), 100.0 * sum(hands.values()) / len(hands)))
    print("stated      decisions  mean stated  cleared  gap")
    worst = 0.0
    for b in range(10):
        cell = [r for r in records if min(int(r["chance"] * 10), 9) == b]
        if not cell:
            continue
        stated = 100.0 * sum(r["chance"] for r in cell) / len(cell)
        cleared = 100.0 * sum(r["cleared"] for r in cell) / len(cell)
        counted = len(cell) >= 30
        if counted:
            worst = max(worst, abs(cleared - stated))
        print("%3d-%3d%%   %9d  %10.1f%%  %6.1f%%  %+5.1f%s" %
              (10 * b, 10 * b + 10, len(cell), stated, cleared, cleared - stated,
               "" if counted else "  (under 30)"))
    print("largest gap in a bin of 30 or more: %.1f points" % worst)
    first = [r for r in records if r["step"] == 0]
    base = sum(r["cleared"] for r in first) / len(first)
    brier = sum((r["chance"] - r["cleared"]) ** 2 for r in first) / len(first)
    constant = sum((base - r["cleared"]) ** 2 for r in first) / len(first)
    print("first decision: Brier %.4f, constant base rate %.1f%%: %.4f; mean stated %.1f%%" %
          (brier, 100 * base, constant, 100.0 * sum(r["chance"] for r in first) / len(first)))


def main(argv):
    if len(argv) >= 5 and argv[1] == "fit":
        fit(argv[2], argv[3], argv[4:])
    elif len(argv) >= 3 and argv[1] == "check":
        check(argv[2:])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
