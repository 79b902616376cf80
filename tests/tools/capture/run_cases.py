#!/usr/bin/python3
"""Runs the capture cases (cases.py) through the reader and prints what it read.

    run_cases.py [--cases NAME,...] [--pairs NAME,...] [--must-read] [--keep DIR] [--jobs N] [--bin DIR]

For each cell pair the pattern pages the cases need are generated once
(the assistant with the test switch set, so that the record holds no date,
time or adapter address) and drawn as 1-bit PNGs by limview; each case is
captured from its page and read with limscan. A case reads when limscan
gives a record and every field of it is the generated one; a record with
any other field is wrong, worse than none. Prints one line per case and
pair (read or not, the reader's failure text, the seconds taken by the
capture and by the read) and a grid of the results; exits 1 when a case
fails to read for a pair it must read (`must_read`) or any record is wrong.

The letter's pages are a page of body text from textpdf stamped by limstamp
with the pair's cells and the same record, drawn at 600 dpi in black and
white by poppler's pdftoppm, as a printer's driver would rasterise it.

--must-read runs only the cases and pairs that must read. The programs come
from LIM_ELIPASSIST, LIM_LIMPACK, LIM_LIMVIEW, LIM_LIMSCAN, LIM_TEXTPDF and
LIM_LIMSTAMP when set (the test's environment), else from --bin (default:
the 64-bit tree's build/bin); a program the kernel cannot start runs under
LIM_TEST_EMULATOR.
"""

import argparse
import concurrent.futures
import dataclasses
import json
import os
import pwd
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cases  # noqa: E402
from capture import capture_file  # noqa: E402

# The record every page is generated with; the test switch leaves the date,
# time and adapter address out.
TRACKING_TEXT = "Capture 0042"
SERIAL_NUMBER = "SN4242"
EXTRA_TEXT = "Leaked copy"
READ_TIMEOUT_S = 600


@dataclasses.dataclass
class Programs:
    elipassist: str
    limpack: str
    limview: str
    limscan: str
    textpdf: str
    limstamp: str
    emulator: list


# The programs that make the letter's pages, which a tree without the PDF
# stamper does not have.
LETTER_PROGRAMS = ("textpdf", "limstamp")


def find_programs(bin_dir):
    """The programs from the environment, else from `bin_dir`."""
    names = {"elipassist": "elipassist64", "limpack": "liblimpack64.so", "limview": "limview", "limscan": "limscan",
             "textpdf": "textpdf", "limstamp": "limstamp"}
    found = {}
    for key, name in names.items():
        found[key] = os.environ.get("LIM_" + key.upper()) or os.path.join(bin_dir, name)
        if not os.path.exists(found[key]):
            if key in LETTER_PROGRAMS:
                found[key] = None  # a tree without the stamper: the letter's cases are left out
                continue
            raise FileNotFoundError(f"{found[key]} is missing: build the tree or give --bin")
    return Programs(**found, emulator=shlex.split(os.environ.get("LIM_TEST_EMULATOR", "")))


def run(programs, arguments, env=None):
    """Runs a program (under the emulator when one is named)."""
    return subprocess.run(programs.emulator + arguments, capture_output=True, text=True, env=env,
                          timeout=READ_TIMEOUT_S)


def expected_record():
    """The fields limscan must give for every page."""
    return {
        "date_time": "",
        "adapter_address": "",
        "user_name": pwd.getpwuid(os.geteuid()).pw_name,
        "serial_number": SERIAL_NUMBER,
        "extra_text": EXTRA_TEXT,
        "tracking_text": TRACKING_TEXT,
    }


def make_letter(programs, pair, folder):
    """Stamps the letter with the pair's cells; returns its 600-dpi raster."""
    text = os.path.join(folder, "letter.pdf")
    stamped = os.path.join(folder, "stamped.pdf")
    env = {**os.environ, "KORAL_LIM_TEST": ""}
    steps = [
        [programs.textpdf, text, "1", "a4", "--body"],
        [programs.limstamp, "--model", str(pair.model), "--dark" if pair.dark else "--light",
         "--tracking", TRACKING_TEXT, "--serial", SERIAL_NUMBER, "--extra", EXTRA_TEXT, text, stamped],
        ["pdftoppm", "-r", "600", "-mono", "-singlefile", stamped, os.path.join(folder, "page")],
    ]
    for step in steps:
        done = run(programs, step, env) if step[0] != "pdftoppm" else subprocess.run(step, capture_output=True,
                                                                                       text=True)
        if done.returncode != 0:
            raise RuntimeError(f"{os.path.basename(step[0])} {pair.name} letter: {done.stderr.strip()}")
    return os.path.join(folder, "page.pbm")


def make_page(programs, pair, page, folder):
    """Generates the pair's page of the given size; returns its 1-bit PNG."""
    os.makedirs(folder, exist_ok=True)
    if page == "letter":
        return make_letter(programs, pair, folder)
    width, height = cases.PAGES[page]
    lim = os.path.join(folder, "page.lim")
    env = {**os.environ, "KORAL_LIM_TEST": ""}
    made = run(programs, [programs.elipassist, programs.limpack, f"/m={pair.model}", f"/d={pair.dark}",
                          f"/s={TRACKING_TEXT}", f"/n={SERIAL_NUMBER}", f"/j={EXTRA_TEXT}", f"/w={width}",
                          f"/h={height}", "/o=0", f"/p={lim}"], env)
    if made.returncode != 0:
        raise RuntimeError(f"elipassist {pair.name} {page}: {made.stderr.strip()}")
    drawn = run(programs, [programs.limview, lim, folder])
    if drawn.returncode != 0:
        raise RuntimeError(f"limview {pair.name} {page}: {drawn.stderr.strip()}")
    return os.path.join(folder, "page.png")


@dataclasses.dataclass
class Outcome:
    case: str
    pair: str
    result: str            # "read", "not read", "WRONG" or "error"
    detail: str            # how it read, or why not
    capture_s: float = 0.0
    read_s: float = 0.0


def check_record(record, expected):
    """What is wrong with a record that was read ("" when nothing is)."""
    fields = {key: value for key, value in record.items() if key != "read"}
    wrong = [f"{key} {fields.get(key)!r} (made {value!r})" for key, value in expected.items()
             if fields.get(key) != value]
    wrong += [f"{key} not made" for key in fields if key not in expected]
    return "; ".join(wrong)


def copy_flag_wrong(read, description):
    """Where the read's copy flag is wrong ("" when it is right). A capture
    that went through a copier must read as a copy; a grey scan of the
    original at 600 dpi or more must not (below, its single dots are smaller
    than a pixel, and a scanner's black-and-white mode drops them as a copier
    does: those read as a copy by design)."""
    if description is None:  # the page's own 600-dpi raster
        description = {"scanner": {"dpi": 600}}
    made_copy = bool(description.get("copies"))
    scanner = description.get("scanner", {})
    keeps_single_dots = "phone" not in description and scanner.get("dpi", 0) >= 600 and scanner.get("mode") != "bw"
    if read.get("copy") == made_copy or (not made_copy and not keeps_single_dots):
        return ""
    return "read as a copy, made from the original" if read.get("copy") else "read as the original, made as a copy"


def how_it_read(read):
    """A short note of the read: resolution, turn, ink, copy."""
    note = f'{read["dpi"]} dpi, turned {read["rotation_degrees"]}'
    if read.get("ink") != "as given":
        note += f', ink {read["ink"]}'
    if read.get("copy"):
        note += ", as a copy"
    return note


def run_case(programs, case, pair_name, page_png, out_path, expected):
    """Captures one case from its page and reads it."""
    start = time.monotonic()
    try:
        if case.description is None:
            shutil.copyfile(page_png, out_path)
        else:
            capture_file(page_png, out_path, case.description)
    except Exception as e:  # a capture that cannot be made is the case's failure, not the run's
        return Outcome(case.name, pair_name, "error", f"capture: {e}", time.monotonic() - start)
    captured = time.monotonic()
    read = run(programs, [programs.limscan, out_path])
    outcome = Outcome(case.name, pair_name, "", "", captured - start, time.monotonic() - captured)
    message = read.stderr.strip().removeprefix("limscan: ")
    if read.returncode == 1:
        reason = message.removeprefix("no tracking data found (")
        outcome.result, outcome.detail = "not read", reason[:-1] if reason != message else message
    elif read.returncode != 0:
        outcome.result, outcome.detail = "error", f"limscan exit {read.returncode}: {message}"
    else:
        record = json.loads(read.stdout.splitlines()[0])
        wrong = check_record(record, expected) or copy_flag_wrong(record["read"], case.description)
        outcome.result = "WRONG" if wrong else "read"
        outcome.detail = wrong or how_it_read(record["read"])
    return outcome


def single_threaded():
    """A worker of several at once keeps OpenCV to one thread."""
    import cv2
    cv2.setNumThreads(1)


def select(names, table, what):
    """The entries of `table` named in the comma-separated `names` (all when None)."""
    if names is None:
        return list(table)
    by_name = {entry.name: entry for entry in table}
    chosen = []
    for name in names.split(","):
        if name not in by_name:
            raise ValueError(f'no {what} "{name}" (there are {", ".join(by_name)})')
        chosen.append(by_name[name])
    return chosen


def print_table(outcomes, pairs, out):
    """One line per case and pair, then the grid of results."""
    width = max(len(o.case) for o in outcomes)
    out.write(f'{"case":<{width}}  {"pair":<9} {"result":<8} {"capture":>7} {"read":>6}  detail\n')
    for o in outcomes:
        out.write(f"{o.case:<{width}}  {o.pair:<9} {o.result:<8} {o.capture_s:6.1f}s {o.read_s:5.1f}s  {o.detail}\n")
    out.write("\n" + f'{"":<{width}}' + "".join(f"  {p.name:<9}" for p in pairs) + "\n")
    grid = {(o.case, o.pair): o.result for o in outcomes}
    for case in dict.fromkeys(o.case for o in outcomes):
        out.write(f"{case:<{width}}" + "".join(f'  {grid.get((case, p.name), ""):<9}' for p in pairs) + "\n")


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    parser = argparse.ArgumentParser(description="Runs the capture cases through limscan.")
    parser.add_argument("--cases", help="comma-separated case names (default: all)")
    parser.add_argument("--pairs", help="comma-separated pair names (default: all)")
    parser.add_argument("--must-read", action="store_true", help="only the cases and pairs that must read")
    parser.add_argument("--keep", metavar="DIR", help="keep the pages and captured files in DIR")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="cases captured and read at once")
    parser.add_argument("--bin", default=os.environ.get("LIM_BIN_DIR", os.path.join(root, "build", "bin")),
                        help="the folder of elipassist64, liblimpack64.so, limview and limscan")
    args = parser.parse_args(argv)
    try:
        programs = find_programs(args.bin)
        chosen_cases = select(args.cases, cases.CASES, "case")
        pairs = select(args.pairs, cases.PAIRS, "pair")
    except (OSError, ValueError) as e:
        print(f"run_cases: {e}", file=sys.stderr)
        return 2
    if programs.limstamp is None or programs.textpdf is None:
        print("run_cases: no limstamp or textpdf in this tree: the letter's cases are left out", file=sys.stderr)
        chosen_cases = [case for case in chosen_cases if case.page != "letter"]
    work = [(case, pair) for case in chosen_cases for pair in pairs
            if not args.must_read or pair.name in case.must_read]
    if not work:
        print("run_cases: no case to run", file=sys.stderr)
        return 2

    folder = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="capture-cases-")
    start = time.monotonic()
    try:
        expected = expected_record()
        with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs,
                                                    initializer=single_threaded if args.jobs > 1 else None) as pool:
            needed = sorted({(pair, case.page) for case, pair in work}, key=lambda p: (p[0].name, p[1]))
            pages = {(pair.name, page): pool.submit(make_page, programs, pair, page,
                                                    os.path.join(folder, pair.name, "page-" + page))
                     for pair, page in needed}
            pages = {key: future.result() for key, future in pages.items()}
            # The whole sheets first: they take longest.
            work.sort(key=lambda w: w[0].page == "scan")
            futures = [pool.submit(run_case, programs, case, pair.name, pages[(pair.name, case.page)],
                                   os.path.join(folder, pair.name, case.name + case.extension), expected)
                       for case, pair in work]
            done = {(o.case, o.pair): o for o in (f.result() for f in futures)}
    finally:
        if not args.keep:
            shutil.rmtree(folder, ignore_errors=True)
    outcomes = [done[(case.name, pair.name)] for case in chosen_cases for pair in pairs
                if (case.name, pair.name) in done]
    print_table(outcomes, pairs, sys.stdout)

    must = {(case.name, pair) for case in chosen_cases for pair in case.must_read}
    missed = [o for o in outcomes if (o.case, o.pair) in must and o.result != "read"]
    wrong = [o for o in outcomes if o.result == "WRONG"]
    print(f"\n{sum(o.result == 'read' for o in outcomes)} of {len(outcomes)} read, {len(wrong)} wrong, "
          f"{len(missed)} that must read did not; {time.monotonic() - start:.1f} s")
    for o in missed:
        print(f"must read: {o.case} {o.pair}: {o.result}: {o.detail}")
    return 1 if missed or wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
