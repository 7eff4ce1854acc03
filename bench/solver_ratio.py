#!/usr/bin/env python3
"""The solver frame against the plain Bullet world, as ratios measured within one run.

Runs solver_bench with its repetitions interleaved at random, so that both worlds of a size share the machine's
quiet and busy moments, and prints each world's fastest and median repetition and the two ratios. On a shared
machine the other tenants' load only ever adds time, so the fastest repetitions are the steadiest comparison; the
medians say how far the load moved them.

Each repetition starts both worlds over at their first frame, and a frame of a falling character costs less than
one of a resting heap, so a repetition has to span whole runs of frames for the two worlds to be timed over the
same frames: by default each size is given the time of several runs (0.3 s at 16 bodies, 2 s at 160, 20 s at
1600, about eight, five and two runs of 240 frames).

    bench/solver_ratio.py [--build build] [--cpu 3] [--repetitions 20] [--min-time 0.3] [--sizes 16,160]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile


def default_min_time(bodies):
    if bodies <= 16:
        return 0.3
    if bodies <= 160:
        return 2.0
    return 20.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--cpu", help="pin the run to this CPU (taskset)")
    parser.add_argument("--repetitions", type=int, default=20)
    parser.add_argument("--min-time", type=float, help="seconds per repetition (default: by size, see above)")
    parser.add_argument("--sizes", default="16,160,1600", help="numbers of bodies, comma-separated")
    args = parser.parse_args()

    program = os.path.join(args.build, "bench", "solver_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"no benchmark program at {program}: configure with -DQV_BUILD_BENCH=ON and build it")
    sizes = [size.strip() for size in args.sizes.split(",") if size.strip()]
    if not sizes or not all(size.isdigit() for size in sizes):
        sys.exit(f"--sizes takes numbers of bodies, such as 16,160: {args.sizes!r}")

    times = {}
    unit = "us"
    for size in sizes:
        seconds = args.min_time if args.min_time is not None else default_min_time(int(size))
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "run.json")
            command = [program, f"--benchmark_filter=^BM_(SolverFrame|RawBullet)/{size}$",
                       f"--benchmark_repetitions={args.repetitions}", "--benchmark_enable_random_interleaving=true",
                       f"--benchmark_min_time={seconds}", f"--benchmark_out={out}", "--benchmark_out_format=json"]
            if args.cpu is not None:
                command = ["taskset", "-c", args.cpu] + command
            # The engine's start-up messages and the console table are not the result: the JSON file is.
            subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
            with open(out) as file:
                run = json.load(file)
        for benchmark in run["benchmarks"]:
            if benchmark.get("run_type") == "iteration":
                times.setdefault(benchmark["run_name"], []).append(benchmark["real_time"])
                unit = benchmark.get("time_unit", unit)
    print(f"{'bodies':>6}  {'engine min':>11} {'median':>9}  {'plain min':>10} {'median':>9}  "
          f"{'min ratio':>9} {'median ratio':>12}   ({unit}, {args.repetitions} repetitions)")
    for size in sizes:
        engine = times.get(f"BM_SolverFrame/{size}")
        plain = times.get(f"BM_RawBullet/{size}")
        if not engine or not plain:
            print(f"{size:>6}  not measured")
            continue
        print(f"{size:>6}  {min(engine):>11.1f} {statistics.median(engine):>9.1f}  {min(plain):>10.1f} "
              f"{statistics.median(plain):>9.1f}  {min(engine) / min(plain):>9.3f} "
              f"{statistics.median(engine) / statistics.median(plain):>12.3f}")


if __name__ == "__main__":
    main()
