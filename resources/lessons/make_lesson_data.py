#!/usr/bin/env python3
"""Writes the price files and hint files of the shipped lesson modules.

Every price path is made up here: a shaped curve (trends, waves, ranges, breakouts) with a little
noise from a fixed seed, so the files come out the same on every run. The hints are computed from
the very prices written (swing points, moving-average and MACD crossings, touches of a level), so
what a hint says is true of the chart the learner sees.

Run from the repository root: python3 resources/lessons/make_lesson_data.py
"""
import datetime
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples"))
from make_samples import trading_days  # noqa: E402

ROOT = "resources/data/Modules"


class Series:
    """Daily bars built from a path of closes."""

    def __init__(self, start, closes, seed, spread=0.012, volume=1_500_000, floors=None, ceilings=None):
        rng = random.Random(seed)
        self.days = list(trading_days(start, len(closes)))
        self.bars = []
        previous = closes[0]
        for i, close in enumerate(closes):
            opened = previous * (1 + rng.gauss(0, spread / 3))
            high = max(opened, close) * (1 + abs(rng.gauss(0, spread / 2)))
            low = min(opened, close) * (1 - abs(rng.gauss(0, spread / 2)))
            if floors and floors[i] is not None:
                low = max(low, floors[i])
                opened, close = max(opened, low), max(close, low)
            if ceilings and ceilings[i] is not None:
                high = min(high, ceilings[i])
                opened, close = min(opened, high), min(close, high)
            move = abs(close - previous) / previous
            vol = int(volume * rng.uniform(0.7, 1.3) * (1 + 12 * move))
            self.bars.append((round(opened, 2), round(high, 2), round(low, 2), round(close, 2), vol))
            previous = close

    def date(self, i):
        return self.days[i].isoformat()

    def close(self, i):
        return self.bars[i][3]

    def high(self, i):
        return self.bars[i][1]

    def low(self, i):
        return self.bars[i][2]

    def index_of(self, iso):
        return self.days.index(datetime.date.fromisoformat(iso))

    def write(self, path):
        lines = ["Date\tOpen\tHigh\tLow\tClose\tVolume"]
        for day, (o, h, l, c, v) in zip(self.days, self.bars):
            lines.append(f"{day.isoformat()}\t{o:.2f}\t{h:.2f}\t{l:.2f}\t{c:.2f}\t{v}")
        with open(path, "w") as out:
            out.write("\n".join(lines) + "\n")

    # The values the chart shows at bar b: the simple average of the n closes before b, and the
    # exponential averages that start at the first close.
    def shown_sma(self, n, b):
        if b < n:
            return None
        return sum(self.close(j) for j in range(b - n, b)) / n

    def ema(self, n):
        alpha = 2 / (n + 1)
        out = [self.close(0)]
        for b in range(1, len(self.bars)):
            out.append(self.close(b) * alpha + out[-1] * (1 - alpha))
        return out

    def swings(self, n):
        """(bar, is_high, price) of every swing point, as the chart marks them."""
        found = []
        for i in range(n, len(self.bars) - n):
            around = [j for j in range(i - n, i + n + 1) if j != i]
            if all(self.high(j) < self.high(i) for j in around):
                found.append((i, True, self.high(i)))
            if all(self.low(j) > self.low(i) for j in around):
                found.append((i, False, self.low(i)))
        return found


def wave_path(count, start, daily_drift, amplitude, period, seed, noise=0.004, phase=0.0):
    rng = random.Random(seed)
    path = []
    for t in range(count):
        trend = start * math.exp(daily_drift * t)
        path.append(trend * (1 + amplitude * math.sin(2 * math.pi * t / period + phase) + rng.gauss(0, noise)))
    return path


def glide(count, start, end, seed, noise=0.004):
    rng = random.Random(seed)
    return [start + (end - start) * t / max(1, count - 1) + start * rng.gauss(0, noise) for t in range(count)]


def join(*pieces):
    """Joins path pieces so that each starts where the one before it ended."""
    path = list(pieces[0])
    for piece in pieces[1:]:
        shift = path[-1] / piece[0]
        path.extend(p * shift for p in piece[1:])
    return path


def in_window(series, first, days):
    """Bars from the session's start date for `days` calendar days."""
    start = datetime.date.fromisoformat(first)
    end = start + datetime.timedelta(days=days)
    return [i for i, d in enumerate(series.days) if start <= d <= end]


def write_hints(path, heading, hints):
    hints = sorted(hints, key=lambda h: h[0])
    with open(path, "w") as out:
        out.write(f"# {heading}\n")
        for date, text in hints:
            out.write(f"{date}\t{text}\n")


def swing_hints(series, window, n, trend_word):
    """A hint N bars after every swing point of the window, comparing it with the one before."""
    hints = []
    last = {True: None, False: None}
    for bar, is_high, price in series.swings(n):
        seen = bar + n
        kind = "high" if is_high else "low"
        before = last[is_high]
        last[is_high] = price
        if seen not in window or before is None:
            continue
        if abs(price - before) < before * 0.005:
            verdict = f"level with the last one ({before:.2f})"
            text = (f"The {kind} of {series.date(bar)} at {price:.2f} now stands as a swing {kind}, "
                    f"{verdict}. A double {'top' if is_high else 'bottom'}: the trend is pausing.")
            hints.append((series.date(seen), text))
            continue
        if price > before:
            verdict = f"a higher {kind} than the last one ({before:.2f})"
        else:
            verdict = f"a lower {kind} than the last one ({before:.2f})"
        text = (f"The {kind} of {series.date(bar)} at {price:.2f} now stands as a swing {kind}: "
                f"{verdict}. {trend_word(is_high, price > before)}")
        hints.append((series.date(seen), text))
    return hints


def trend_verdict(is_high, higher):
    if is_high and higher:
        return "Buyers pushed past the old peak: the up-trend goes on."
    if not is_high and higher:
        return "Sellers gave up sooner than last time: the up-trend is intact."
    if is_high:
        return "The rally failed below the old peak: a warning for anyone long."
    return "The pullback broke the old low: the up-trend is in doubt."


def crossing_hints(series, window, fast, slow):
    hints = []
    for b in window:
        f0, s0 = series.shown_sma(fast, b - 1), series.shown_sma(slow, b - 1)
        f1, s1 = series.shown_sma(fast, b), series.shown_sma(slow, b)
        if None in (f0, s0, f1, s1):
            continue
        if f0 <= s0 and f1 > s1:
            hints.append((series.date(b), f"The {fast}-day average ({f1:.2f}) has crossed above the {slow}-day "
                          f"({s1:.2f}): the short-term trend now leads upward. Many traders buy here."))
        elif f0 >= s0 and f1 < s1:
            hints.append((series.date(b), f"The {fast}-day average ({f1:.2f}) has crossed below the {slow}-day "
                          f"({s1:.2f}): momentum has turned down. A long position deserves a tighter stop."))
    return hints


def macd_hints(series, window, slow=26, fast=12, signal=9):
    slow_ema, fast_ema = series.ema(slow), series.ema(fast)
    line = [f - s for f, s in zip(fast_ema, slow_ema)]
    alpha = 2 / (signal + 1)
    sig = [line[0]]
    for v in line[1:]:
        sig.append(v * alpha + sig[-1] * (1 - alpha))
    hints = []
    for b in window:
        if b == 0:
            continue
        before, now = line[b - 1] - sig[b - 1], line[b] - sig[b]
        where = "above" if line[b] > 0 else "below"
        if before <= 0 < now:
            hints.append((series.date(b), f"The MACD line ({line[b]:.2f}) crossed above its signal line "
                          f"({sig[b]:.2f}), {where} zero: the histogram turns positive. A buy signal."))
        elif before >= 0 > now:
            hints.append((series.date(b), f"The MACD line ({line[b]:.2f}) crossed below its signal line "
                          f"({sig[b]:.2f}), {where} zero: the histogram turns negative. A sell signal."))
    return hints


def level_hints(series, window, level, support, limit=6):
    """Bars that come within 1% of a level and close on the right side of it."""
    hints = []
    last = -10
    for b in window:
        if b - last < 5 or len(hints) >= limit:
            continue
        if support and series.low(b) <= level * 1.01 and series.close(b) > level:
            hints.append((series.date(b), f"The low of {series.low(b):.2f} came within 1% of support at "
                          f"{level:.2f}, and the close ({series.close(b):.2f}) held above it. Buyers are "
                          f"still waiting there."))
            last = b
        if not support and series.high(b) >= level * 0.99 and series.close(b) < level:
            hints.append((series.date(b), f"The high of {series.high(b):.2f} reached resistance near "
                          f"{level:.2f}, and the close ({series.close(b):.2f}) fell back below it. Sellers "
                          f"are still waiting there."))
            last = b
    return hints


def first_close_beyond(series, window, level, above=True):
    for b in window:
        if (above and series.close(b) > level) or (not above and series.close(b) < level):
            return b
    return None


def chart_basics():
    folder = f"{ROOT}/ChartBasics"
    # Up in waves for 170 bars, a rounded top for 50, down in waves for 130.
    path = join(wave_path(170, 20.0, 0.0028, 0.045, 24, 101),
                wave_path(50, 1.0, 0.0, 0.03, 25, 102, phase=1.5),
                wave_path(130, 1.0, -0.0030, 0.045, 24, 103, phase=3.1))
    s = Series(datetime.date(2014, 1, 2), path, 104, volume=900_000)
    s.write(f"{folder}/data/lantern-bay.txt")

    w = in_window(s, "2014-05-01", 60)
    first = w[0]
    write_hints(f"{folder}/hints/bars.txt", "Reading single bars", [
        (s.date(first), f"Today's bar: open {s.bars[first][0]:.2f}, high {s.high(first):.2f}, low "
         f"{s.low(first):.2f}, close {s.close(first):.2f}. Is the body hollow or filled?"),
        (s.date(w[5]), "Find the tallest bar of the last week. Did it close near its high or its low? "
         "A close near the high shows buyers in control at the end of the day."),
        (s.date(w[15]), "Step through the next bars and watch only the closes: they tell the story with "
         "the least noise."),
    ])
    w = in_window(s, "2014-04-01", 75)
    big = sorted(w, key=lambda b: s.bars[b][4], reverse=True)[:3]
    write_hints(f"{folder}/hints/volume.txt", "Volume", [
        (s.date(b), f"Volume today was {s.bars[b][4]:,} shares, one of the largest of this session. The "
         f"price moved {100 * (s.close(b) - s.close(b - 1)) / s.close(b - 1):+.1f}% on it: big moves draw "
         "big volume." ) for b in big])
    w = in_window(s, "2014-06-02", 120)
    write_hints(f"{folder}/hints/trends.txt", "Highs and lows of a trend", swing_hints(s, w, 5, trend_verdict))
    w = in_window(s, "2014-08-15", 150)
    write_hints(f"{folder}/hints/trendend.txt", "The end of a trend", swing_hints(s, w, 5, trend_verdict))


def support_resistance():
    folder = f"{ROOT}/SupportResistance"
    # Corvel: up to 46, a range between 40 and 46 for 100 bars, a breakout, a pullback to 46, on up.
    rise = glide(60, 30.0, 45.0, 201)
    count = 100
    rng = random.Random(202)
    box = [43.0 + 2.6 * math.sin(2 * math.pi * t / 25 + 0.3) + rng.gauss(0, 0.25) for t in range(count)]
    breakout = glide(15, 45.6, 51.0, 203)
    pullback = glide(12, 51.0, 46.6, 204)
    onward = glide(70, 46.6, 60.0, 205)
    path = rise + box + breakout + pullback + onward
    floors = [None] * 60 + [40.0] * count + [None] * 27 + [46.0] * 12 + [None] * 58
    ceilings = [None] * 60 + [46.0] * count + [None] * 97
    s = Series(datetime.date(2015, 1, 5), path, 206, floors=floors[:len(path)], ceilings=ceilings[:len(path)])
    s.write(f"{folder}/data/corvel.txt")

    w = in_window(s, "2015-04-01", 120)
    write_hints(f"{folder}/hints/support.txt", "Support at 40",
                [(s.date(w[0]), "Draw a horizontal line at 40.00 (Line mode). The stock has not closed "
                  "below it since it got there.")] + level_hints(s, w, 40.0, True))
    write_hints(f"{folder}/hints/resistance.txt", "Resistance at 46",
                [(s.date(w[0]), "Draw a horizontal line at 46.00. Each rally so far has stalled there.")]
                + level_hints(s, w, 46.0, False))
    w = in_window(s, "2015-06-01", 120)
    hints = level_hints(s, w[:40], 46.0, False, limit=2)
    out = first_close_beyond(s, w, 46.0)
    if out is not None:
        hints.append((s.date(out), f"Close at {s.close(out):.2f}: the first close above 46.00 in months. "
                      "The ceiling has given way. Volume should confirm it."))
        back = [b for b in w if b > out + 5 and s.low(b) <= 46.0 * 1.01]
        if back:
            hints.append((s.date(back[0]), f"The pullback reached {s.low(back[0]):.2f}, right at the old "
                          "ceiling. Old resistance now acts as support: a classic place to buy, with a stop "
                          "below 45."))
    write_hints(f"{folder}/hints/breakouts.txt", "Breaking out of the range", hints)

    # Bramble: lows riding a rising trend line, then a break below it and a fall.
    count = 140
    rng = random.Random(211)
    line = [25.0 + 0.09 * t for t in range(count)]
    path = [line[t] * (1 + 0.05 * abs(math.sin(math.pi * t / 22)) + rng.gauss(0, 0.003)) + 0.2
            for t in range(count)]
    fall = glide(60, path[-1], path[-1] * 0.78, 212)
    floors = [line[t] for t in range(count)] + [None] * 59
    s2 = Series(datetime.date(2016, 2, 1), path + fall[1:], 213, floors=floors)
    s2.write(f"{folder}/data/bramble.txt")
    w = in_window(s2, "2016-05-02", 140)
    touches = []
    for b in w:
        if b < count and s2.low(b) <= line[b] * 1.004 and (not touches or b - touches[-1] >= 8):
            touches.append(b)
    touches = touches[:4]
    hints = [(s2.date(w[0]), "Connect the two lowest lows of the chart with a line (Line mode) and extend it "
              "to the right. That is the trend line to watch.")]
    hints += [(s2.date(b), f"The low ({s2.low(b):.2f}) touched the rising trend line near {line[b]:.2f} and "
               "the price turned up again. Each touch makes the line more important.") for b in touches]
    broke = [b for b in w if b >= count and s2.close(b) < 25.0 + 0.09 * b]
    if broke:
        b = broke[0]
        hints.append((s2.date(b), f"Close at {s2.close(b):.2f}, below where the trend line runs today "
                      f"({25.0 + 0.09 * b:.2f}). The up-trend that held for months is broken."))
    write_hints(f"{folder}/hints/trendlines.txt", "A rising trend line", hints)


def moving_averages():
    folder = f"{ROOT}/MovingAverages"
    path = join(wave_path(110, 60.0, -0.0035, 0.03, 30, 301),
                wave_path(50, 1.0, 0.0, 0.02, 20, 302),
                wave_path(120, 1.0, 0.0038, 0.035, 30, 303),
                wave_path(70, 1.0, -0.0012, 0.05, 28, 304))
    s = Series(datetime.date(2016, 1, 4), path, 305, volume=2_000_000)
    s.write(f"{folder}/data/quillon.txt")

    w = in_window(s, "2016-06-01", 180)
    hints = []
    for b in w:
        avg = s.shown_sma(20, b)
        before = s.shown_sma(20, b - 1)
        if avg is None or before is None:
            continue
        if s.close(b - 1) <= before and s.close(b) > avg:
            hints.append((s.date(b), f"Close at {s.close(b):.2f}, above the 20-day average ({avg:.2f}). "
                          "Is the average itself turning up yet?"))
        elif s.close(b - 1) >= before and s.close(b) < avg:
            hints.append((s.date(b), f"Close at {s.close(b):.2f}, below the 20-day average ({avg:.2f})."))
    write_hints(f"{folder}/hints/sma.txt", "Price and its 20-day average", hints[:12])
    w = in_window(s, "2016-06-01", 330)
    write_hints(f"{folder}/hints/crossovers.txt", "The 20-day and 50-day averages", crossing_hints(s, w, 20, 50))
    w = in_window(s, "2016-06-01", 200)
    write_hints(f"{folder}/hints/macd.txt", "MACD crossings", macd_hints(s, w))
    w = in_window(s, "2016-09-01", 150)
    ema, sma = s.ema(20), [s.shown_sma(20, b) for b in range(len(s.bars))]
    gaps = []
    for b in sorted(w, key=lambda b: abs(ema[b] - (sma[b] or ema[b])), reverse=True):
        if all(abs(b - g) >= 10 for g in gaps):
            gaps.append(b)
    gaps = gaps[:4]
    write_hints(f"{folder}/hints/ema.txt", "Exponential against simple", [
        (s.date(b), f"Today the exponential average stands at {ema[b]:.2f} and the simple one at {sma[b]:.2f}. "
         "The exponential one reacts to the latest closes first.") for b in sorted(gaps)])


def risk_and_stops():
    folder = f"{ROOT}/RiskStops"
    path = join(wave_path(150, 35.0, 0.0025, 0.04, 22, 401),
                [1.0, 0.985, 0.97, 0.975, 0.96],
                glide(8, 1.0, 0.86, 402, noise=0.002),
                wave_path(90, 1.0, 0.0005, 0.03, 20, 403))
    s = Series(datetime.date(2017, 1, 3), path, 404, volume=1_200_000)
    s.write(f"{folder}/data/harrow.txt")

    w = in_window(s, "2017-04-03", 150)
    lows = [(bar + 3, price) for bar, is_high, price in s.swings(3) if not is_high and bar + 3 in w]
    write_hints(f"{folder}/hints/stops.txt", "Where stops belong", [
        (s.date(b), f"A swing low at {p:.2f} is now confirmed. A stop for a long position belongs a little "
         f"below it, say at {p * 0.99:.2f}: if that low breaks, the reason for the trade is gone.")
        for b, p in lows[:8]])
    hints = []
    swing_list = s.swings(3)
    for bar, is_high, price in swing_list:
        seen = bar + 3
        if is_high or seen not in w or len(hints) >= 6:
            continue
        highs = [p for b2, h2, p in swing_list if h2 and b2 + 3 <= seen]
        if not highs:
            continue
        entry, stop, target = s.close(seen), price * 0.99, highs[-1]
        if target <= entry:
            continue
        ratio = (target - entry) / (entry - stop)
        hints.append((s.date(seen), f"Buying at {entry:.2f} with a stop at {stop:.2f} risks {entry - stop:.2f} a "
                      f"share; the last peak at {target:.2f} offers {target - entry:.2f}. Reward to risk: "
                      f"{ratio:.1f} to 1." + (" Worth taking." if ratio >= 2 else " Too little: wait.")))
    write_hints(f"{folder}/hints/rewardrisk.txt", "Reward against risk", hints)
    w = in_window(s, "2017-05-01", 120)
    budget = 10000 * 0.02
    hints = []
    for b, p in [(bar + 3, price) for bar, is_high, price in s.swings(3) if not is_high and bar + 3 in w][:5]:
        entry, stop = s.close(b), p * 0.99
        shares = int(budget // (entry - stop))
        hints.append((s.date(b), f"With $10,000 and 2% risk you may lose $200. Buying at {entry:.2f} with a stop "
                      f"at {stop:.2f} risks {entry - stop:.2f} a share: {shares} shares at most "
                      f"(${shares * entry:,.0f})."))
    write_hints(f"{folder}/hints/positionsize.txt", "Sizing a position", hints)
    top = max(range(140, 160), key=s.close)
    drop = min(range(top, top + 15), key=s.close)
    write_hints(f"{folder}/hints/risk.txt", "How much to risk", [
        (s.date(in_window(s, "2017-05-01", 5)[0]), "You start with $10,000. Decide now what one loss may cost "
         "you: 2% is $200."),
        (s.date(top + 3), f"The stock has fallen from {s.close(top):.2f} to {s.close(top + 3):.2f} in three days. "
         "Is your stop where you planned it, or are you hoping?"),
        (s.date(drop), f"Close at {s.close(drop):.2f}: {100 * (1 - s.close(drop) / s.close(top)):.0f}% "
         "below the top. A small, planned loss taken early leaves the account ready for the next trade."),
    ])


def main():
    chart_basics()
    support_resistance()
    moving_averages()
    risk_and_stops()


if __name__ == "__main__":
    main()
