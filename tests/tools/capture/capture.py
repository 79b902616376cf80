#!/usr/bin/python3
"""A seeded simulation of how a printed pattern page comes back as a file:
printed by a laser printer, perhaps copied, cut, torn or folded, then
scanned on a flatbed or photographed with a phone.

    capture.py PAGE OUT [--description FILE | --description JSON] [--set KEY=VALUE]...

PAGE is the page as a 1-bit 600-dpi raster (PNG or PBM, black = toner); OUT
the captured file, its type by its extension (see capture_file.py). The
description is a JSON object; --set changes one value of it (KEY a dotted
path such as scanner.dpi, VALUE JSON or plain text). Its sections, applied
in this order, each with the defaults of its module:

    seed       the one random generator's seed (default 1)
    content    content.DEFAULTS: text, solid black and a halftoned photo over the pattern
    print      printing.DEFAULTS: the printer's dots
    copies     a list, one copier.DEFAULTS object per copier generation
    cuts       a list of cuts (cuts.py): keep, tear, fold
    scanner    scanner.DEFAULTS, or
    phone      phone.DEFAULTS

Every random choice of every step comes from one numpy generator seeded
with `seed`, in the steps' order, so a description makes the same file each
time.
"""

import argparse
import json
import sys

import cv2
import numpy as np

import content
import copier
import cuts
import phone
import printing
import scanner
from capture_file import check_extension, write_capture
from settings import checked

SECTIONS = ("seed", "content", "print", "copies", "cuts", "scanner", "phone")


def read_page(path):
    """The page raster (bool, True = black)."""
    page = cv2.imread(path, cv2.IMREAD_GRAYSCALE)
    if page is None:
        raise OSError(f"cannot read the page {path}")
    return page < 128


def capture(black, description):
    """The captured image (uint8 grey, or bool with True = black), its
    resolution and its JPEG quality. `black` is drawn on."""
    unknown = set(description) - set(SECTIONS)
    if unknown:
        raise ValueError(f"description: unknown section {', '.join(sorted(unknown))}")
    devices = [name for name in ("scanner", "phone") if name in description]
    if len(devices) != 1:
        raise ValueError("description: give one capture device, scanner or phone")
    rng = np.random.default_rng(description.get("seed", 1))

    content.lay_content(black, checked(description.get("content", {}), content.DEFAULTS, "content"), rng)
    sheet = printing.print_raster(black, checked(description.get("print", {}), printing.DEFAULTS, "print"), rng)
    for generation, params in enumerate(description.get("copies", []), start=1):
        sheet = copier.copy_sheet(sheet, checked(params, copier.DEFAULTS, f"copies[{generation}]"), rng)
    sheet = cuts.cut_sheet(sheet, description.get("cuts", []), rng)
    if devices[0] == "scanner":
        params = checked(description["scanner"], scanner.DEFAULTS, "scanner")
        image, dpi = scanner.scan(sheet, params, rng)
    else:
        params = checked(description["phone"], phone.DEFAULTS, "phone")
        image, dpi = phone.photograph(sheet, params, rng)
    return image, dpi, params["jpeg_quality"]


def capture_file(page_path, out_path, description):
    """Simulates the capture of the page file and writes the captured file."""
    check_extension(out_path)
    image, dpi, quality = capture(read_page(page_path), description)
    write_capture(out_path, image, dpi, quality)


def parse_value(text):
    """A --set value: JSON where it parses, else the text itself."""
    try:
        return json.loads(text)
    except json.JSONDecodeError:
        return text


def apply_setting(description, setting):
    """Sets KEY=VALUE in the description, KEY a dotted path."""
    key, sep, value = setting.partition("=")
    if not sep or not key:
        raise ValueError(f'--set "{setting}": expected KEY=VALUE')
    *path, last = key.split(".")
    node = description
    for part in path:
        node = node.setdefault(part, {})
    node[last] = parse_value(value)


def load_description(text):
    """The description from a JSON file's path or from JSON text."""
    if text is None:
        return {}
    if text.lstrip().startswith("{"):
        return json.loads(text)
    with open(text, encoding="utf-8") as source:
        return json.load(source)


def main(argv):
    parser = argparse.ArgumentParser(description="Simulates a printed page's capture as a file.")
    parser.add_argument("page", help="the 1-bit 600-dpi page raster (PNG or PBM)")
    parser.add_argument("out", help="the captured file (.png, .jpg, .tif, .pdf)")
    parser.add_argument("--description", help="the capture as JSON, or a JSON file")
    parser.add_argument("--set", action="append", default=[], metavar="KEY=VALUE", help="one value of the description")
    args = parser.parse_args(argv)
    try:
        description = load_description(args.description)
        for setting in args.set:
            apply_setting(description, setting)
        capture_file(args.page, args.out, description)
    except (OSError, ValueError) as e:
        print(f"capture: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
