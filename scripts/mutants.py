#!/usr/bin/env python3
# Samples small faults in the sources (a < made <=, an == made !=, an && made ||, a true made
# false), builds and runs the native suite against each, and reports the faults that no test
# catches. Each fault is put in, tried and taken out again; the sources are as they were at the
# end, whatever happens. Builds in build-mutants.
#
# Usage: python3 scripts/mutants.py [--count N] [--seed S] [--only PATH_PART] [--list]
import argparse
import os
import random
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-mutants")

# Each operator and what it becomes; the longer ones first, so that <= is not read as <.
SWAPS = [
    ("<=", "<"),
    (">=", ">"),
    ("==", "!="),
    ("!=", "=="),
    ("&&", "||"),
    ("||", "&&"),
    ("<", "<="),
    (">", ">="),
    ("true", "false"),
    ("false", "true"),
]
# A comparison < or > stands between spaces, as the sources are formatted; a template's or a
# cast's angle brackets never do.
TOKEN = re.compile(r"<=|>=|==|!=|&&|\|\|| < | > |\btrue\b|\bfalse\b")


def sources():
    """The sources a native build compiles: the other platform's files left out."""
    listed = subprocess.run(["git", "ls-files", "src"], cwd=ROOT, capture_output=True, text=True,
                            check=True).stdout.split()
    return [path for path in listed if path.endswith((".cpp", ".h")) and "_windows" not in path]


def code_spans(line):
    """The parts of a line that are code: not a comment, not a string or character literal."""
    spans, start, i, quote = [], 0, 0, None
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote, start = None, i + 1
        elif c in "\"'":
            spans.append((start, i))
            quote = c
        elif line.startswith("//", i):
            break
        i += 1
    if not quote:
        spans.append((start, i))
    return spans


def sites(path):
    """Every place in path where one token can be swapped: (line index, start, end, new)."""
    found = []
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, line in enumerate(lines):
        text = line.strip()
        if text.startswith(("#", "//", "static_assert")) or "template <" in text or "template<" in text:
            continue
        for begin, end in code_spans(line):
            for match in TOKEN.finditer(line, begin, end):
                token = match.group(0).strip()
                if line[:match.start()].rstrip().endswith("operator"):
                    continue
                start = match.start() + match.group(0).index(token)
                found.append((number, start, start + len(token), dict(SWAPS)[token]))
    return found


def run(command, timeout=None):
    return subprocess.run(command, cwd=ROOT, capture_output=True, text=True, timeout=timeout)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--count", type=int, default=40, help="faults to try (40)")
    parser.add_argument("--seed", type=int, default=1, help="which faults (1)")
    parser.add_argument("--only", default="", help="only sources whose path holds this")
    parser.add_argument("--list", action="store_true", help="list the faults, try none")
    args = parser.parse_args()

    candidates = [(path, site) for path in sources() if args.only in path for site in sites(path)]
    random.Random(args.seed).shuffle(candidates)
    chosen = candidates[:args.count]
    if args.list:
        for path, (number, start, end, new) in chosen:
            print(f"{path}:{number + 1}: {new}")
        return 0

    configured = run(["cmake", "-S", ".", "-B", BUILD, "-DBUILD_TESTING=ON",
                      "-DCMAKE_BUILD_TYPE=Debug"])
    if configured.returncode != 0 or run(["cmake", "--build", BUILD, "-j2"]).returncode != 0:
        print("the unchanged sources do not build", file=sys.stderr)
        return 2
    survivors, killed, unbuilt = [], 0, 0
    for n, (path, (number, start, end, new)) in enumerate(chosen, 1):
        full = os.path.join(ROOT, path)
        with open(full, encoding="utf-8") as f:
            original = f.read()
        lines = original.split("\n")
        old_line = lines[number]
        lines[number] = old_line[:start] + new + old_line[end:]
        where = f"{path}:{number + 1}: {old_line.strip()}  ->  {lines[number].strip()}"
        try:
            with open(full, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
            if run(["cmake", "--build", BUILD, "-j2"]).returncode != 0:
                unbuilt += 1
                verdict = "does not build"
            else:
                try:
                    tests = run(["ctest", "--test-dir", BUILD, "-j2", "--timeout", "120"], 1800)
                    caught = tests.returncode != 0
                except subprocess.TimeoutExpired:
                    caught = True
                killed += caught
                verdict = "caught" if caught else "NOT CAUGHT"
                if not caught:
                    survivors.append(where)
        finally:
            with open(full, "w", encoding="utf-8") as f:
                f.write(original)
        print(f"[{n}/{len(chosen)}] {verdict}: {where}", flush=True)
    run(["cmake", "--build", BUILD, "-j2"])
    tried = killed + len(survivors)
    print(f"\n{tried} faults built and tried ({unbuilt} did not build): {killed} caught, "
          f"{len(survivors)} not caught ({100 * len(survivors) // max(tried, 1)}%)")
    for where in survivors:
        print("not caught: " + where)
    return 0


if __name__ == "__main__":
    sys.exit(main())
