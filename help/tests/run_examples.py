#!/usr/bin/env python3
"""Runs the command examples of help pages against the built programs, each page in a scratch
directory of its own, and checks that they do what the page says.

A page marks its examples in document order:
  <pre class="file" data-file="path">...</pre>    a file the reader writes: it is written into the
                                                  scratch directory when the walk reaches it
  <pre class="example">$ command ...</pre>       commands, each on a line beginning with "$ " (a
                                                  line ending in a backslash goes on on the next);
                                                  the lines after a command up to the next one are
                                                  its output as shown: it must be the command's
                                                  standard output and error, line by line, where
                                                  a line "..." stands for any number of lines
                                                  and a line ending in "..." for any line that
                                                  begins with the text before it
  data-status="N" on an example                   the last command of the example exits with N
                                                  (every other command must succeed)
Everything on one page shares its scratch directory, so later examples see what earlier ones made.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

TIMEOUT = 120


def text_of(element):
    return "".join(element.itertext())


def classes(element):
    return (element.get("class") or "").split()


def parse_commands(text):
    """[(command, [shown output lines])] of an example's text."""
    steps = []
    lines = text.strip("\n").split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.startswith("$ "):
            raise ValueError("output before the first command: %r" % line)
        command = line[2:]
        while command.endswith("\\") and i + 1 < len(lines):
            i += 1
            command = command[:-1] + "\n" + lines[i]
        i += 1
        shown = []
        while i < len(lines) and not lines[i].startswith("$ "):
            shown.append(lines[i].rstrip())
            i += 1
        steps.append((command, shown))
    return steps


def matches(shown, actual):
    """Whether the actual lines fit the shown ones, "..." standing for any run of lines."""
    if not shown:
        return not actual
    if shown[0] == "...":
        return any(matches(shown[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and line_matches(shown[0], actual[0]) and matches(shown[1:], actual[1:])


def line_matches(shown, actual):
    """A shown line that ends in "..." stands for every line that begins with the text before it."""
    if shown.endswith("...") and actual.startswith(shown[:-3]):
        return True
    return shown == actual


def examples_of(page):
    """The page's file and example elements in document order."""
    root = ET.parse(page).getroot()
    out = []
    for element in root.iter():
        if element.tag.split("}")[-1] != "pre":
            continue
        kinds = classes(element)
        if "file" in kinds:
            out.append(("file", element))
        elif "example" in kinds:
            out.append(("example", element))
    return out


def environment(bin_dir, scratch):
    env = {
        "PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": os.path.join(scratch, ".home"),
        "XDG_CONFIG_HOME": os.path.join(scratch, ".home", "config"),
        "XDG_STATE_HOME": os.path.join(scratch, ".home", "state"),
        "XDG_CACHE_HOME": os.path.join(scratch, ".home", "cache"),
        "XDG_DATA_HOME": os.path.join(scratch, ".home", "data"),
        "TMPDIR": os.path.join(scratch, ".home", "tmp"),
        "LC_ALL": "C.UTF-8",
    }
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                 "XDG_RUNTIME_DIR"):
        if name in os.environ:
            env[name] = os.environ[name]
    for key in ("HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "TMPDIR"):
        os.makedirs(env[key], exist_ok=True)
    return env


def run_page(page, bin_dir, keep):
    scratch = tempfile.mkdtemp(prefix="guide-")
    failures = []
    count = 0
    try:
        env = environment(bin_dir, scratch)
        for kind, element in examples_of(page):
            if kind == "file":
                name = element.get("data-file")
                if not name or os.path.isabs(name) or ".." in name.split("/"):
                    failures.append("a file block without a usable data-file: %r" % name)
                    continue
                path = os.path.join(scratch, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text_of(element).lstrip("\n"))
                continue
            try:
                steps = parse_commands(text_of(element))
            except ValueError as e:
                failures.append(str(e))
                continue
            status_wanted = int(element.get("data-status", "0"))
            for n, (command, shown) in enumerate(steps):
                count += 1
                wanted = status_wanted if n == len(steps) - 1 else 0
                try:
                    done = subprocess.run(["/bin/bash", "-c", command], cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT)
                except subprocess.TimeoutExpired:
                    failures.append("$ %s\n  did not end within %d s" % (command, TIMEOUT))
                    continue
                output = done.stdout.decode("utf-8", "replace")
                actual = [l.rstrip() for l in output.rstrip("\n").split("\n")] if output.strip("\n") else []
                problems = []
                if done.returncode != wanted:
                    problems.append("exit status %d, the page says %d" % (done.returncode, wanted))
                if shown and not matches(shown, actual):
                    problems.append("output differs")
                if problems:
                    failures.append("$ %s\n  %s\n  -- the page shows:\n%s\n  -- it printed:\n%s" % (
                        command, "; ".join(problems), "\n".join("    " + l for l in shown),
                        "\n".join("    " + l for l in actual)))
    finally:
        if keep:
            print("scratch directory kept: " + scratch)
        else:
            shutil.rmtree(scratch, ignore_errors=True)
    return count, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the directory of the built programs")
    parser.add_argument("--keep", action="store_true", help="keep the scratch directories")
    parser.add_argument("pages", nargs="+")
    args = parser.parse_args()
    bin_dir = os.path.abspath(args.bin)
    status = 0
    for page in args.pages:
        count, failures = run_page(page, bin_dir, args.keep)
        name = os.path.basename(page)
        for f in failures:
            print("%s: %s" % (name, f))
        print("%s: %d commands, %d failures" % (name, count, len(failures)))
        if failures:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
