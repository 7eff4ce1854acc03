#!/usr/bin/env python3
"""The solver frame against two plain Bullet worlds, as ratios measured within one run.

Runs solver_bench with its repetitions interleaved at random, so that the three worlds of a size share the machine's
quiet and busy moments, and prints each world's fastest and median repetition and the ratios of the engine's frame
to each plain world: the engine's own joint rows and contact callback without the engine around them ("own rows"),
and Bullet as it comes, with its six-axis spring joint, its contacts and its damping ("stock"). On a shared machine
the other tenants' load only ever adds time, so the fastest repetitions are the steadiest comparison; the medians
say how far the load moved them.

Each size is measured with every marker asking for one iteration (the solver's 8 alone) and with a host's default
marker (8 of its own, times the solver's 8: 64 iterations of Bullet's solver); --iterations picks either.

Each repetition starts every world over at its first frame, and a frame of a falling character costs less than one
of a resting heap, so a repetition has to span whole runs of frames for the worlds to be timed over the same
frames: by default each size is given the time of several runs (0.3 s at 16 bodies, 2 s at 160, 20 s at 1600,
about eight, five and two runs of 240 frames at 8 iterations), and three times that at 64 iterations, whose frames
cost more.

The benchmark plays one run of the three worlds (of at most ten characters) before it times a size and stops if any
character's hip parts by more than 5 cm between two of them; the table gives the furthest they came apart
("hips cm").

With --stages it then times the engine's frame stage by stage (BM_SolverStages, at the sizes it has) and prints
each stage's median time a frame, its share of the frame, and how much of the frame's own time the stages cover.

    bench/solver_ratio.py [--build build] [--cpu 3] [--repetitions 20] [--min-time 0.3] [--sizes 16,160]
                          [--iterations 1,8] [--stages]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

WORLDS = ("SolverFrame", "RawBullet", "StockBullet")
# The frame step's stages in the order a stepped frame runs them (records/solver_stage_times.h).
STAGES = ("time", "evaluation", "animationFetch", "hostReads", "worldBuild", "postProcessing", "push",
          "substepPushes", "worldStep", "jointForces", "readBack", "recording", "centresOfMass", "restore",
          "startState", "blend", "frameEnd")
# The solver's "positionIterations", which a marker's own count multiplies.
SOLVER_ITERATIONS = 8


def default_min_time(bodies, marker_iterations):
    seconds = 0.3 if bodies <= 16 else 2.0 if bodies <= 160 else 20.0
    return seconds if marker_iterations == 1 else 3 * seconds


def numbers(text, option):
    values = [value.strip() for value in text.split(",") if value.strip()]
    if not values or not all(value.isdigit() and int(value) > 0 for value in values):
        sys.exit(f"{option} takes positive numbers, comma-separated, such as 16,160: {text!r}")
    return [int(value) for value in values]


def run_name(world, bodies, marker_iterations):
    return f"BM_{world}/bodies:{bodies}/markerIterations:{marker_iterations}"


def run_benchmarks(program, worlds, bodies, marker_iterations, args):
    """The repetitions of the worlds' benchmarks at one size and one iteration count, as the JSON file lists them."""
    seconds = args.min_time if args.min_time is not None else default_min_time(bodies, marker_iterations)
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "run.json")
        command = [program,
                   f"--benchmark_filter=^BM_({'|'.join(worlds)})/bodies:{bodies}/markerIterations:{marker_iterations}$",
                   f"--benchmark_repetitions={args.repetitions}", "--benchmark_enable_random_interleaving=true",
                   f"--benchmark_min_time={seconds}", f"--benchmark_out={out}", "--benchmark_out_format=json"]
        if args.cpu is not None:
            command = ["taskset", "-c", args.cpu] + command
        # The engine's start-up messages and the console table are not the result: the JSON file is. A benchmark
        # that finds its worlds apart says so on the error stream and fails the run.
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        with open(out) as file:
            run = json.load(file)
    return [benchmark for benchmark in run["benchmarks"]
            if benchmark.get("run_type") == "iteration" and not benchmark.get("error_occurred")]


def measure(program, bodies, marker_iterations, args):
    """Every world's real time per repetition, for one size and one iteration count, and how far apart the worlds'
    hips came."""
    times = {}
    unit = None
    hips = None
    for benchmark in run_benchmarks(program, WORLDS, bodies, marker_iterations, args):
        times.setdefault(benchmark["run_name"], []).append(benchmark["real_time"])
        unit = benchmark.get("time_unit", unit)
        hips = benchmark.get("hipsApart", hips)
    return times, unit, hips


def print_stages(program, sizes, modes, args):
    """The engine's frame stage by stage at each size BM_SolverStages has."""
    for bodies in sizes:
        for marker_iterations in modes:
            runs = run_benchmarks(program, ["SolverStages"], bodies, marker_iterations, args)
            label = (f"{SOLVER_ITERATIONS}" if marker_iterations == 1
                     else f"{SOLVER_ITERATIONS}x{marker_iterations}")
            if not runs:
                print(f"\n{bodies} bodies, {label} iterations: no stage benchmark at this size", flush=True)
                continue
            frame = statistics.median(run["real_time"] for run in runs)
            staged = statistics.median(run["staged"] for run in runs)
            print(f"\n{bodies} bodies, {label} iterations: {frame:.1f} {runs[0].get('time_unit', 'us')} a frame, "
                  f"the stages {staged:.3f} of it", flush=True)
            print(f"{'stage':>16} {'us':>9} {'share':>7}")
            for stage in STAGES:
                values = [run[stage] for run in runs if stage in run]
                if values:
                    value = statistics.median(values)
                    print(f"{stage:>16} {value:>9.1f} {value / frame:>7.1%}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--cpu", help="pin the run to this CPU (taskset)")
    parser.add_argument("--repetitions", type=int, default=20)
    parser.add_argument("--min-time", type=float, help="seconds per repetition (default: by size, see above)")
    parser.add_argument("--sizes", default="16,160,1600", help="numbers of bodies, comma-separated")
    parser.add_argument("--iterations", default="1,8",
                        help="iterations each marker asks for, comma-separated: 1 (the solver's 8 alone) and 8 "
                             "(a host's default marker, 8 x 8); default both")
    parser.add_argument("--stages", action="store_true", help="also print the engine's frame stage by stage")
    args = parser.parse_args()

    program = os.path.join(args.build, "bench", "solver_bench")
    if not os.access(program, os.X_OK):
        sys.exit(f"no benchmark program at {program}: configure with -DQV_BUILD_BENCH=ON and build it")
    sizes = numbers(args.sizes, "--sizes")
    modes = numbers(args.iterations, "--iterations")
    if args.repetitions < 1:
        sys.exit(f"--repetitions takes a positive number: {args.repetitions}")

    print(f"{'bodies':>6} {'iterations':>10}  {'engine min':>10} {'median':>8}  {'own rows min':>12} {'median':>8}  "
          f"{'stock min':>9} {'median':>8}  {'/own min':>8} {'median':>7}  {'/stock min':>10} {'median':>7}  "
          f"{'hips cm':>7}", flush=True)
    unit = "us"
    for bodies in sizes:
        for marker_iterations in modes:
            times, measured_unit, hips = measure(program, bodies, marker_iterations, args)
            unit = measured_unit or unit
            label = (f"{SOLVER_ITERATIONS}" if marker_iterations == 1
                     else f"{SOLVER_ITERATIONS}x{marker_iterations}")
            runs = [times.get(run_name(world, bodies, marker_iterations)) for world in WORLDS]
            if not all(runs):
                print(f"{bodies:>6} {label:>10}  not measured", flush=True)
                continue
            engine, own, stock = ((min(run), statistics.median(run)) for run in runs)
            print(f"{bodies:>6} {label:>10}  {engine[0]:>10.1f} {engine[1]:>8.1f}  {own[0]:>12.1f} {own[1]:>8.1f}  "
                  f"{stock[0]:>9.1f} {stock[1]:>8.1f}  {engine[0] / own[0]:>8.3f} {engine[1] / own[1]:>7.3f}  "
                  f"{engine[0] / stock[0]:>10.3f} {engine[1] / stock[1]:>7.3f}  "
                  f"{'-' if hips is None else format(hips, '.2f'):>7}", flush=True)
    print(f"({unit} a frame, {args.repetitions} repetitions; ratios are the engine's frame over each plain world's; "
          f"hips: the furthest two worlds' hips came apart over a run)")
    if args.stages:
        print_stages(program, sizes, modes, args)


if __name__ == "__main__":
    main()
