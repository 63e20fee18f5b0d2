#!/usr/bin/env python3
"""Speed of the Python package quarn (Release build, Debian's /usr/bin/python3).

1. The Python call overhead of a one-year run: quarn.run's wall time against the time of
   its time loop in C++ (results.run_seconds), best of N.
2. Threads running different lakes: runs per second with 1 thread and with 16 threads.

    PYTHONPATH=build/python /usr/bin/python3 bench/python_overhead_bench.py [--repeat N]
"""
import argparse
import os
import pathlib
import threading
import time

import quarn

ROOT = pathlib.Path(__file__).resolve().parents[1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--repeat", type=int, default=20)
    parser.add_argument("--threads", type=int, default=16)
    args = parser.parse_args()

    sample = ROOT / "sample"
    base = quarn.read_parameters(sample / "par.inf")
    forcing = quarn.read_forcing(sample / "forcing_typeB.txt", "B")
    steps = base.step_count + 1

    best_wall = best_loop = float("inf")
    for _ in range(args.repeat):
        start = time.perf_counter()
        results = quarn.run(base, forcing)
        wall = time.perf_counter() - start
        if wall < best_wall:
            best_wall, best_loop = wall, results.run_seconds
    best_summary = float("inf")
    for _ in range(args.repeat):
        start = time.perf_counter()
        quarn.run_summary(base, forcing)
        best_summary = min(best_summary, time.perf_counter() - start)
    print(f"one-year run ({steps} steps, sample Type B): quarn.run {best_wall * 1e3:.2f} ms, "
          f"its C++ time loop {best_loop * 1e3:.2f} ms: call overhead "
          f"{100 * (best_wall - best_loop) / best_wall:.1f} % of the run")
    print(f"  quarn.run_summary {best_summary * 1e3:.2f} ms "
          f"({steps / best_summary / 1e6:.2f} million steps/s)")

    # Different lakes: depths and fetches vary from run to run.
    lakes = [base.replace(lake_depth=8 + (i % 7) * 4, initial_ml_depth=4 + (i % 7) * 2,
                          fetch=1000 + (i % 5) * 1500) for i in range(64)]
    runs_per_thread = max(2, args.repeat // 2)

    def throughput(threads):
        def work(k):
            for j in range(runs_per_thread):
                quarn.run_summary(lakes[(k * runs_per_thread + j) % len(lakes)], forcing)
        pool = [threading.Thread(target=work, args=(k,)) for k in range(threads)]
        start = time.perf_counter()
        for t in pool:
            t.start()
        for t in pool:
            t.join()
        return threads * runs_per_thread / (time.perf_counter() - start)

    one = max(throughput(1) for _ in range(3))
    many = max(throughput(args.threads) for _ in range(3))
    load = os.getloadavg()[0]
    print(f"threads: 1 thread {one:.1f} runs/s, {args.threads} threads {many:.1f} runs/s: "
          f"{many / one:.1f} times; {os.cpu_count()} cores, load average {load:.1f} "
          f"(other work on the machine lowers the figure)")


if __name__ == "__main__":
    main()
