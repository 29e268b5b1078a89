#!/usr/bin/env python3
"""The benchmark's table, from what tovalin_bench measured.

usage: report.py <results-dir> [--record <README.md>]

<results-dir> holds callgrind/ (the profiles of `tovalin_bench instructions`),
allocations.jsonl and times.json. Prints the tables, writes them to
<results-dir>/report.md and, with --record, rewrites the README. Exits 1 when an
instruction or allocation goal is missed; times never decide.
"""
import collections
import datetime
import glob
import json
import os
import platform
import re
import subprocess
import sys
import textwrap

RATIO_GOAL = 1.10
LIBRARY_OBJECT = "libTovalin.so"

# name in tovalin_bench, what the instruction table calls it, what the
# allocation table calls it, whether it carries the ratio goal
ROWS = [
    ("tick", "one tick, scrolling (its implementation called directly) "
             "vs its 5 sends, each with its lookup", "ticks, scrolling", True),
    ("tick by timer", "the tick fired by the run loop's timer "
                      "(vs the tick's direct calls; the host's dispatch)",
     "ticks fired by the run loop's timer", False),
    ("drag begin, starting", "drag begin that starts scrolling",
     "drag begins that start scrolling", True),
    ("drag begin, horizontal", "drag begin that is horizontal", "horizontal drag begins", True),
    ("drag end", "drag end without momentum, stopping auto-scrolling",
     "drag ends without momentum", True),
    ("tap", "tap, stopping auto-scrolling", "taps", True),
    ("didMoveToWindow", "`didMoveToWindow`", "`didMoveToWindow`", True),
    ("openSimpleMenu", "`openSimpleMenu()`", "`openSimpleMenu()`", True),
    ("initializer", "the initializer", "the initializer", True),
    ("initializer, inert", "the initializer outside a user app, where it stays inert",
     "the initializer outside a user app", True),
]
# The tap recognizers that an hour of tab switches leaves on a list
# (bench/growth.cpp: the first entry into the window and 60 round trips).
HOUR_OF_TAB_SWITCHES = 121
# Rows whose heap allocations by the library must be none.
ALLOCATION_GOALS = {"tick", "drag begin, starting", "drag begin, horizontal", "drag end", "tap"}


class Profile:
    """One callgrind dump: its total, exclusive cost per object file, and the
    inclusive cost of the calls to each function."""

    def __init__(self, path):
        self.name = None
        self.total = 0
        self.by_object = collections.Counter()
        self.calls_to = collections.Counter()
        # How often the library's own code called each function.
        self.library_calls = collections.Counter()
        names = {}

        def named(kind, text):
            match = re.match(r"\((\d+)\)(?: (.*))?$", text)
            if not match:
                return text
            key = (kind, match.group(1))
            if match.group(2) is not None:
                names[key] = match.group(2)
            return names[key]

        obj = callee = None
        after_calls = False
        for line in open(path, encoding="utf-8", errors="replace"):
            line = line.rstrip("\n")
            if line.startswith("desc: Trigger: Client Request: "):
                self.name = line[len("desc: Trigger: Client Request: "):]
            elif line.startswith("totals:"):
                self.total = int(line.split()[1])
            elif line.startswith("ob="):
                obj = named("ob", line[3:])
            elif line.startswith("cob="):
                named("ob", line[4:])
            elif line.startswith("fn="):
                named("fn", line[3:])
            elif line.startswith("cfn="):
                callee = named("fn", line[4:])
            elif line.startswith("calls="):
                after_calls = True
                if obj and os.path.basename(obj) == LIBRARY_OBJECT:
                    self.library_calls[callee] += int(line[len("calls="):].split()[0])
            elif line and (line[0].isdigit() or line[0] in "+-*"):
                cost = int(line.split()[-1])
                if after_calls:
                    self.calls_to[callee] += cost
                    after_calls = False
                else:
                    self.by_object[obj] += cost
        if sum(self.by_object.values()) != self.total:
            sys.exit(f"report.py: {path}: the costs do not add up to the total")

    def library_part(self):
        return sum(cost for obj, cost in self.by_object.items()
                   if obj and os.path.basename(obj) == LIBRARY_OBJECT)


def load_profiles(directory):
    profiles = {}
    for path in sorted(glob.glob(os.path.join(directory, "callgrind", "out.*"))):
        profile = Profile(path)
        if profile.name:
            profiles[profile.name] = profile
    if not profiles:
        sys.exit(f"report.py: no profiles in {directory}/callgrind")
    return profiles


class Instructions:
    """Instructions per operation, the measuring harness taken off."""

    def __init__(self, profiles):
        self.figures = {}  # (what, side) -> (per operation, library part, host part)
        self.library_calls = {}  # (what, side) -> the library's calls of each function
        parsed = [(name.split("|"), profile) for name, profile in profiles.items()]
        harness = {fields[1]: profile.total / int(fields[2])
                   for fields, profile in parsed if fields[0] == "harness"}
        for fields, profile in parsed:
            if fields[0] == "harness":
                continue
            what, side, operations, mode = fields[:4]
            operations = int(operations)
            if len(fields) > 4:
                callee = next((name for name in profile.calls_to
                               if name.endswith("::" + fields[4]) or name == fields[4]), None)
                if callee is None:
                    sys.exit(f"report.py: {fields[4]} does not run in {what} ({side})")
                self.figures[(what, side)] = (profile.calls_to[callee] / operations, None, None)
                self.library_calls[(what, side)] = profile.library_calls
                continue
            per_operation = profile.total / operations - harness[mode]
            library = profile.library_part() / operations
            self.figures[(what, side)] = (per_operation, library, per_operation - library)

    def get(self, what, side):
        return self.figures.get((what, side), (None, None, None))[0]

    def split(self, what):
        _, library, host = self.figures[(what, "library")]
        return library, host


def load_allocations(directory):
    counts = {}
    for line in open(os.path.join(directory, "allocations.jsonl")):
        entry = json.loads(line)
        counts[(entry["row"], entry["side"])] = (entry["operations"], entry["allocations"])
    return counts


def load_times(directory):
    data = json.load(open(os.path.join(directory, "times.json")))
    medians = {}
    for entry in data["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            medians[entry["run_name"]] = entry["real_time"]
    return medians, data.get("context", {})


def number(value, digits=0):
    if value is None:
        return "—"
    return f"{value:,.{digits}f}"


def reference(name):
    """The row whose direct calls `name` is compared with."""
    return "tick" if name == "tick by timer" else name


class Column:
    """A column: its title and unit in the Markdown table, shorter ones on a
    terminal, and whether its cells are numbers (aligned right)."""

    def __init__(self, title, unit, numbers=True, short=None, short_unit=None):
        self.title, self.unit, self.numbers = title, unit, numbers
        self.short, self.short_unit = short or title, short_unit or unit


class Table:
    """Columns and rows of cells."""

    def __init__(self, columns, note=""):
        self.columns = columns
        self.note = note  # under the terminal's table: what its short titles stand for
        self.rows = []

    def add(self, *cells):
        self.rows.append([str(cell) for cell in cells])

    def markdown(self):
        """The full table, for report.md and the README."""
        titles = [f"{c.title} ({c.unit})" if c.unit else c.title for c in self.columns]
        rule = ["---:" if c.numbers else "---" for c in self.columns]
        return "\n".join("| " + " | ".join(cells) + " |" for cells in [titles, rule] + self.rows)

    def text(self, width=100):
        """The table for a terminal: short titles, the unit under each, and a
        first column of words wrapped so that every line fits `width` columns."""
        plain = [[cell.replace("`", "").replace("**", "") for cell in row] for row in self.rows]
        widths = [max([len(c.short), len(c.short_unit)] + [len(row[i]) for row in plain])
                  for i, c in enumerate(self.columns)]
        if not self.columns[0].numbers:
            widths[0] = max(20, width - sum(widths[1:]) - 2 * (len(widths) - 1))

        def line(cells):
            out = [cell.rjust(w) if c.numbers else cell.ljust(w)
                   for cell, w, c in zip(cells, widths, self.columns)]
            return "  ".join(out).rstrip()

        lines = [line([c.short for c in self.columns]), line([c.short_unit for c in self.columns])]
        for row in plain:
            first = textwrap.wrap(row[0], widths[0]) if not self.columns[0].numbers else [row[0]]
            lines.append(line([first[0]] + row[1:]))
            lines.extend(line([more] + [""] * (len(row) - 1)) for more in first[1:])
        if self.note:
            lines += [""] + textwrap.wrap(self.note, width)
        return "\n".join(lines)


def instruction_table(instructions, times, missed):
    table = Table([Column("operation", "", numbers=False),
                   Column("library", "instructions", short_unit="instr."),
                   Column("the same calls made directly", "instructions", short="direct",
                          short_unit="instr."),
                   Column("ratio", "library / direct", short_unit="×"),
                   Column("goal", "ratio", numbers=False, short_unit="×"),
                   Column("met", "yes or no", numbers=False, short_unit="yes/no"),
                   Column("time: library", "ns", short="library"),
                   Column("made directly", "ns", short="direct")],
                  note="direct: the same toolkit calls made directly; ratio: library / direct.")
    for name, label, _, has_goal in ROWS:
        library = instructions.get(name, "library")
        direct = instructions.get(reference(name), "direct")
        ratio = library / direct if library is not None and direct else None
        met = ""
        if has_goal:
            ok = ratio is not None and ratio <= RATIO_GOAL
            met = "yes" if ok else "**no**"
            if not ok:
                missed.append(f"{label}: ratio {number(ratio, 3)}, goal ≤ {RATIO_GOAL:.2f}")
        table.add(label, number(library), number(direct), number(ratio, 3),
                  f"≤ {RATIO_GOAL:.2f}" if has_goal else "none", met,
                  number(times.get(f"{name}/library"), 1),
                  number(times.get(f"{reference(name)}/direct"), 1))
    return table


def allocation_table(allocations, missed):
    table = Table([Column("operation", "", numbers=False),
                   Column("operations", "count"),
                   Column("library", "allocations", short_unit="allocations"),
                   Column("the same calls made directly", "allocations", short="direct"),
                   Column("by the library", "allocations", short="library's own"),
                   Column("goal", "allocations", numbers=False),
                   Column("met", "yes or no", numbers=False, short_unit="yes/no")],
                  note="direct: the same toolkit calls made directly; library's own: "
                       "library less direct.")
    for name, _, label, _ in ROWS:
        if (name, "library") not in allocations:
            continue
        operations, library = allocations[(name, "library")]
        direct_operations, direct = allocations.get((reference(name), "direct"), (operations, None))
        own = None if direct is None else library - direct * operations // direct_operations
        met = ""
        if name in ALLOCATION_GOALS:
            met = "yes" if own == 0 else "**no**"
            if own != 0:
                missed.append(f"{label}: {own} heap allocations by the library")
        table.add(label, f"{operations:,}", f"{library:,}", number(direct), number(own),
                  "0" if name in ALLOCATION_GOALS else "none", met)
    return table


def growth_table(instructions):
    table = Table([Column("tap recognizers on the view", "count", short="recognizers"),
                   Column("one tap: library", "instructions", short="tap: library"),
                   Column("host", "instructions", short="tap: host"),
                   Column("windows of the app", "count", short="windows"),
                   Column("`topViewController()`: library", "instructions", short="walk: library"),
                   Column("host", "instructions", short="walk: host")],
                  note="tap: one tap on a view with that many tap recognizers; walk: "
                       "topViewController() in an app with that many windows.")
    measured = {what for what, _ in instructions.figures if what.startswith("growth ")}
    sizes = sorted({int(what.split()[-1]) for what in measured})
    for size in sizes:
        tap = instructions.split(f"growth tap {size}")
        walk = f"growth topViewController {size}"
        top = instructions.split(walk) if walk in measured else None
        label = f"{size}: an hour of tab switches" if size == HOUR_OF_TAB_SWITCHES else size
        table.add(label, number(tap[0]), number(tap[1]), size if top else "",
                  number(top[0]) if top else "", number(top[1]) if top else "")
    return table


def load_pages(directory):
    """{process: (pages written, writable pages, page size)} from pages.jsonl."""
    pages = {}
    for line in open(os.path.join(directory, "pages.jsonl")):
        entry = json.loads(line)
        pages[entry["process"]] = (entry["written"], entry["writable"], entry["page"])
    return pages


def inert_table(instructions, pages):
    """What the initializer does and keeps outside a user app, beside a user app."""
    processes = [("initializer, inert", "inert"), ("initializer", "app")]
    table = Table([Column("", "", numbers=False),
                   Column("outside a user app (inert)", "", short="inert"),
                   Column("in a user app", "", short="user app")])
    table.add("the initializer: instructions, its toolkit calls included",
              *(number(instructions.get(what, "library")) for what, _ in processes))
    for function, label in (("sel_registerName", "selectors it registers (`sel_registerName`)"),
                            ("objc_getClass", "classes it looks up (`objc_getClass`)")):
        counts = [instructions.library_calls.get((what, "library"), {}) for what, _ in processes]
        table.add(label, *(number(c.get(function, 0)) for c in counts))
    figures = [pages.get(process) for _, process in processes]
    size = next((f[2] for f in figures if f), 4096)
    table.add(f"pages of its data written by loading it ({size // 1024} KiB)",
              *("—" if f is None else f"{f[0]} of {f[1]}" for f in figures))
    return table


PROBE_OBJECT = "libTovalinProbe.so"


def probe_table(instructions, profiles):
    """What the probe, loaded after the library, adds to each tick: measured
    and told, with no goal."""
    table = Table([Column("", "", numbers=False), Column("instructions", "", short="instr.")])
    alone = instructions.get("tick", "library")
    beside = instructions.get("tick, the probe loaded", "library")
    table.add("a tick, the library alone", number(alone))
    table.add("a tick, the probe loaded after it", number(beside))
    table.add("the probe's cost per tick", number(beside - alone if None not in (alone, beside) else None))
    own = next((profile.by_object for name, profile in profiles.items()
                if name.startswith("tick, the probe loaded|library|")), {})
    operations = next((int(name.split("|")[2]) for name in profiles
                       if name.startswith("tick, the probe loaded|library|")), 1)
    in_probe = sum(cost for obj, cost in own.items() if obj and os.path.basename(obj) == PROBE_OBJECT)
    table.add("of which in the probe's own code", number(in_probe / operations))
    return table


def tool_versions():
    versions = []
    for command in (["c++", "--version"], ["valgrind", "--version"]):
        try:
            versions.append(subprocess.run(command, capture_output=True, text=True,
                                           check=True).stdout.splitlines()[0])
        except (OSError, subprocess.CalledProcessError):
            pass
    return ", ".join(versions)


README = """# Benchmarks

`./tovalin bench` builds, runs `tovalin_bench` three ways and prints the tables
below; it writes them to `build/bench/results/report.md` and leaves this page
alone. `./tovalin bench --record` also rewrites this page. The command exits
non-zero when an instruction or allocation goal is missed, so it serves as a
check; times never decide.

Each row is one path of the real `libTovalin.so`, loaded into a host process on
hostkit as the tests load it, beside the toolkit calls that path makes, made
directly in the same run: each through the runtime's lookup, with selectors
found beforehand, from a function called the way the library's method is
called. The difference is what the library adds: its own work, its sends of its
own methods (`startTovalin`, `stopTovalin`) and their lookups.

Every batch checks afterwards that it ran the path it claims, and the benchmark
refuses to report when it did not: the ticks scroll a view whose content is far
taller than the run, starting well inside it, on the phone's 3x screen, with a
delegate that hears every scroll as an app's lists have, and
must leave the same valid tick timer and an offset moved by ticks × step, less
than a pixel away (the direct calls, which add the step to the offset read
back, must write once a tick and move at least that far); the starting drags must
each replace the tick timer, the horizontal ones leave it alone; every drag end
and tap must stop a running auto-scroll; every window change must add the tap
recognizer; every menu must be presented.

## Instructions, time and goals

{rows}

Instructions are counted by callgrind (`valgrind --tool=callgrind`), which
switches collection on around each measured operation or batch: they do not move
with the machine's load, so the goals are taken in them. What the measuring
costs an operation is measured the same way and taken off. The initializer runs
once a process: its figure is the inclusive cost of its function as the library
is loaded, and the direct calls install into the same untouched classes in a
process forked just before the library is loaded. Times are medians of Google
Benchmark's repetitions, interleaved at random; where an operation needs
something set up first (a running auto-scroll to stop, a menu taken down), the
clock is paused around it and the pause's own cost still shows in the times.

## Heap allocations

{allocations}

Allocations are counted by replacing `malloc` and its kin in the benchmark's
process, around the measured operations only, after a warm-up batch. The toolkit
allocates in some of the calls it is made (an event log entry, a new timer); what
the library allocates is its path's count less the count of the same calls made
directly.

## An inert process

{inert}

The library is loaded into every process that uses UIKit and stays inert in
all but the apps the user installed; this is what that costs every such
process. The initializer runs in a process started outside the app container;
the selectors and classes are the library's own calls of the runtime, counted
by callgrind; the pages are the dirty private memory of `libTovalin.so`'s
writable segments once it is loaded (`Private_Dirty` in `/proc/self/smaps`),
relocations included. The phone's `Tovalin.dylib` keeps all of its data on one
16 KiB page (the device checks hold it there).

## Growth

{growth}

## The probe

{probe}

The probe (`probe/`, installed beside Tovalin by phone owners who want to help
answer what only a phone can) observes drags, window changes, key windows,
Tovalin's alerts and, while Tovalin auto-scrolls, each of its ticks: its cost
per tick is its observer of the tick (counting it, and marking the rows a
picker's delegate hears from within it) and what loading it changes of the
tick's lookups. Measured and told; no goal.

Instructions of one operation. A scroll view gains one tap recognizer at each
change of window, as designed; a tap is seen by all of them, one recognizes it
and sends `handleTaps:`, which stops auto-scrolling, and the others fail: the
library's part stays one stop, the toolkit's grows with every recognizer it
offers the tap to. A list in a tab changes window each time its tab is left
and shown again; 121 recognizers are what an hour leaves when that happens
once a minute (60 round trips, 120 window changes, beside the first entry into
the window). This project found no published figure of how often people
switch tabs: once a minute is an assumption. `topViewController()` walks the app's windows up to
the key one, here the last. "Library" counts the instructions in
`libTovalin.so`'s own code; "host" the rest: the toolkit, the runtime's lookups
and the C library.

Last recorded: {date}, {machine}; {tools}.
"""


def main():
    arguments = sys.argv[1:]
    record = None
    if "--record" in arguments:
        at = arguments.index("--record")
        record = arguments[at + 1]
        del arguments[at:at + 2]
    directory = arguments[0]

    profiles = load_profiles(directory)
    instructions = Instructions(profiles)
    medians, context = load_times(directory)
    missed = []
    built = {
        "rows": instruction_table(instructions, medians, missed),
        "allocations": allocation_table(load_allocations(directory), missed),
        "inert": inert_table(instructions, load_pages(directory)),
        "growth": growth_table(instructions),
        "probe": probe_table(instructions, profiles),
    }
    tables = {key: table.markdown() for key, table in built.items()}
    report_path = os.path.join(directory, "report.md")
    open(report_path, "w").write(
        ("## Instructions, time and goals\n\n{rows}\n\n## Heap allocations\n\n"
         "{allocations}\n\n## An inert process\n\n{inert}\n\n"
         "## Growth\n\n{growth}\n\n## The probe\n\n{probe}\n").format(**tables))
    for title, key in (("Instructions, time and goals", "rows"), ("Heap allocations", "allocations"),
                       ("An inert process", "inert"), ("Growth", "growth"), ("The probe", "probe")):
        print(f"{title}\n\n{built[key].text()}\n")
    print(f"The tables in Markdown: {report_path}")
    if record:
        cpus = context.get("num_cpus")
        machine = platform.machine() + (f", {cpus} CPUs" if cpus else "")
        open(record, "w").write(README.format(**tables, date=datetime.date.today().isoformat(),
                                              machine=machine, tools=tool_versions()))
        print(f"recorded in {record}")
    for goal in missed:
        print(f"goal missed: {goal}", file=sys.stderr)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
