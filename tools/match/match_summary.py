#!/usr/bin/env python3
# Sums the game lines of thaichess-match outputs by the first engine's name
# (the name of the engine that plays White in the first game of each file):
# games, points, score and Elo with a 95% margin, and how the games ended.
import collections, math, re, sys

totals = collections.OrderedDict()
for path in sys.argv[1:]:
    first = None
    for line in open(path):
        m = re.match(r'game \d+/\d+: (\S+) - (\S+) (1-0|0-1|1/2-1/2) (\w+)', line)
        if not m:
            continue
        white, black, result, reason = m.groups()
        if first is None:
            first = white
            opponent = black
        key = (first, opponent)
        t = totals.setdefault(key, {'points': [], 'reasons': collections.Counter()})
        value = {'1-0': 1.0, '0-1': 0.0, '1/2-1/2': 0.5}[result]
        t['points'].append(value if white == first else 1.0 - value)
        t['reasons'][reason] += 1

def elo(score):
    score = min(max(score, 1e-6), 1 - 1e-6)
    return -400 * math.log10(1 / score - 1)

for (first, opponent), t in totals.items():
    points = t['points']
    n = len(points)
    mean = sum(points) / n
    spread = math.sqrt(sum((p - mean) ** 2 for p in points) / n / n) if n > 1 else 0
    wins = sum(1 for p in points if p == 1.0)
    losses = sum(1 for p in points if p == 0.0)
    if 0 < mean < 1:
        rating = f"Elo {elo(mean):+.0f} ({elo(max(mean - 1.96 * spread, 1e-6)):+.0f} .. {elo(min(mean + 1.96 * spread, 1 - 1e-6)):+.0f})"
    else:
        rating = "a clean score, no Elo estimate"
    print(f"{first} vs {opponent}: {n} games, +{wins} ={n - wins - losses} -{losses}, "
          f"{sum(points):g}/{n} = {100 * mean:.1f}%, {rating}, "
          + ", ".join(f"{k} {v}" for k, v in t['reasons'].most_common()))
