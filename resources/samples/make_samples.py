#!/usr/bin/env python3
"""Writes the sample price files seeded into the data folder (resources/data/samples).

The prices are a made-up random walk from a fixed seed, so the files come out the same on every
run. Run from the repository root: python3 resources/samples/make_samples.py
"""
import datetime
import random

OUT = "resources/data/samples"


def trading_days(start, count):
    day = start
    while count > 0:
        if day.weekday() < 5:
            yield day
            count -= 1
        day += datetime.timedelta(days=1)


def walk(rng, price, drift, spread):
    opened = price
    closed = max(1.0, opened * (1 + rng.gauss(drift, spread)))
    high = max(opened, closed) * (1 + abs(rng.gauss(0, spread / 2)))
    low = min(opened, closed) * (1 - abs(rng.gauss(0, spread / 2)))
    return opened, high, low, closed


def daily(rng):
    lines = ["Date\tOpen\tHigh\tLow\tClose\tVolume"]
    price = 42.0
    for day in trading_days(datetime.date(2014, 1, 2), 500):
        o, h, l, c = walk(rng, price, 0.0004, 0.016)
        volume = int(rng.uniform(0.6, 1.6) * 2_400_000)
        lines.append(f"{day.isoformat()}\t{o:.2f}\t{h:.2f}\t{l:.2f}\t{c:.2f}\t{volume}")
        # The next day opens near this close, with a small gap now and then.
        price = c * (1 + rng.gauss(0, 0.004))
    return lines


def intraday(rng):
    lines = ["Date\tTime\tOpen\tHigh\tLow\tClose\tVolume"]
    price = 1850.0
    for day in trading_days(datetime.date(2014, 3, 3), 30):
        minute = 9 * 60 + 30
        while minute <= 16 * 60:
            o, h, l, c = walk(rng, price, 0.0, 0.0009)
            volume = int(rng.uniform(0.5, 1.5) * 40_000)
            lines.append(f"{day.isoformat()}\t{minute // 60}:{minute % 60:02d}\t{o:.2f}\t{h:.2f}\t{l:.2f}\t{c:.2f}\t{volume}")
            price = c
            minute += 5
        price *= 1 + rng.gauss(0, 0.003)
    return lines


def main():
    rng = random.Random(20140102)
    with open(f"{OUT}/Sample-daily.txt", "w") as out:
        out.write("\n".join(daily(rng)) + "\n")
    with open(f"{OUT}/Sample-intraday.txt", "w") as out:
        out.write("\n".join(intraday(rng)) + "\n")


if __name__ == "__main__":
    main()
