#!/usr/bin/env python3
"""Fails when a source includes a header of a library that its target does not link directly, or
when the libraries break their ranks.

Reads the layers.tsv that CMake writes (target, type, sources, linked libraries). A header belongs
to the library whose sources list it; a file no target lists (a .def table, a test helper) belongs
to the target whose sources share its folder. A library must link every library whose headers it
includes; a program or test may also use what its own libraries link.

With the ranks file (cmake/layers.txt): every library of the product has a rank, links only
libraries of lower ranks and none of the test helpers, and CMake defines the libraries in the order
of their ranks. A test helper is a library whose every source lies in a test folder.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
TEST_FOLDERS = {"tests", "testsupport", "standins", "shots"}


def is_test_helper(sources, root):
    inside = [os.path.relpath(s, root).split(os.sep) for s in sources if s.startswith(root + "/")]
    return bool(inside) and all(TEST_FOLDERS & set(parts[:-1]) for parts in inside)


def check_ranks(targets, order, layers, root):
    ranks, faults = {}, []
    rank = 0
    for line in open(layers, encoding="utf-8"):
        names = line.split("#", 1)[0].split()
        if not names:
            continue
        for n in names:
            if n in ranks:
                faults.append(f"{n}: ranked twice in {os.path.basename(layers)}")
            ranks[n] = rank
        rank += 1
    helpers = {n for n in order if is_test_helper(targets[n][1], root)}
    for n in ranks:
        if n not in targets:
            faults.append(f"{n}: ranked in {os.path.basename(layers)}, but no such library")
        elif n in helpers:
            faults.append(f"{n}: a test helper ranked among the product's libraries")
    product = [n for n in order if n not in helpers]
    for n in product:
        if n not in ranks:
            faults.append(f"{n}: a library with no rank in {os.path.basename(layers)}")
            continue
        for d in targets[n][2]:
            if d in helpers:
                faults.append(f"{n} links the test helper {d}")
            elif d in ranks and ranks[d] >= ranks[n]:
                faults.append(f"{n} links {d}, which does not rank below it")
    defined = [n for n in product if n in ranks]
    for before, after in zip(defined, defined[1:]):
        if ranks[after] < ranks[before]:
            faults.append(f"{after} is defined after {before} but ranks below it: CMake must add it first")
    return faults


def main(tsv, root, layers=None):
    targets = {}
    order = []
    for line in open(tsv, encoding="utf-8"):
        name, kind, sources, links = line.rstrip("\n").split("\t")
        targets[name] = (kind, [s for s in sources.split(";") if s], [l for l in links.split(";") if l])
        if kind != "EXECUTABLE":
            order.append(name)
    libraries = {n for n, (k, _, _) in targets.items() if k != "EXECUTABLE"}
    owner, folder_owner = {}, {}
    # Libraries first, so a header that a program also lists stays its library's.
    for name in sorted(targets, key=lambda n: n not in libraries):
        for s in targets[name][1]:
            owner.setdefault(s, name)
            folder_owner.setdefault(os.path.dirname(s), set()).add(name)

    def owner_of(path):
        if path in owner:
            return owner[path]
        names = folder_owner.get(os.path.dirname(path), set())
        libs = names & libraries
        names = libs or names
        return next(iter(names)) if len(names) == 1 else None

    faults = []
    for name, (kind, sources, links) in sorted(targets.items()):
        allowed = {name} | set(links)
        if kind == "EXECUTABLE":
            for l in links:
                if l in targets:
                    allowed |= set(targets[l][2])
        seen = set()
        todo = [s for s in sources if s.startswith(root + "/")]
        while todo:
            src = todo.pop()
            if src in seen or not os.path.isfile(src):
                continue
            seen.add(src)
            text = open(src, encoding="utf-8", errors="replace").read()
            for inc in INCLUDE.findall(text):
                for base in (os.path.dirname(src), root):
                    path = os.path.normpath(os.path.join(base, inc))
                    if os.path.isfile(path):
                        break
                else:
                    continue
                if not path.startswith(root + "/") or "/out/" in path[len(root):]:
                    continue
                who = owner_of(path)
                if who is None or who == name:
                    # Files of its own (a .def, a private header) are read for their includes too.
                    if who == name or who is None:
                        todo.append(path)
                    continue
                if who not in allowed:
                    faults.append(f"{os.path.relpath(src, root)}: includes {inc} of {who}, "
                                  f"which {name} does not link")
    for f in sorted(set(faults)):
        print(f)
    ranked = check_ranks(targets, order, layers, root) if layers else []
    for f in ranked:
        print(f)
    if faults:
        print(f"{len(set(faults))} includes of libraries not declared as dependencies", file=sys.stderr)
    if ranked:
        print(f"{len(ranked)} breaks of the libraries' ranks", file=sys.stderr)
    return 1 if faults or ranked else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], os.path.realpath(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None))
