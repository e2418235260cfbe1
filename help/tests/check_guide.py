#!/usr/bin/env python3
"""Checks the guide against the product it describes:
  - every menu path a page names (<span class="menu">File &gt; New &gt; New Project...</span>) is a
    path of the IDE's menu bar, as the layout file and the command table make it;
  - every key a page gives a command (<kbd data-action="BuildBuildSolution">Shift+F7</kbd>) is one
    of that command's keys in the command table;
  - every property key a page names (<code class="property">linker_output_format</code>) is a
    property of the build or of the solution file;
  - every window that names its help page ("$ide_output_window") has that page or a section of that
    name on the page of the windows, so that F1 in it finds its help;
  - every page is in the contents, every topic of the contents and every link between pages leads
    to a page and anchor that exist;
  - with --manuo, the help preparer makes the set without a complaint.
Run from anywhere: python3 check_guide.py [--manuo <manuo>] <source tree>"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import idetable  # noqa: E402

# Keys the project system itself reads from a solution file, beside the build properties.
SOLUTION_KEYS = {"Name", "version", "file_name", "project_directory", "project_type", "filter", "file_type",
                 "project_dependencies", "inherited_configurations", "batch_build_configurations", "hidden",
                 "template_name", "macros"}
# Help names that appear in the sources only as examples in comments or tests.
NOT_WINDOWS = {"topic", "editor_window", "outer_window", "x"}
WINDOWS_PAGE = "ide_windows.htm"


def local(tag):
    return tag.split("}")[-1]


def text(element):
    return " ".join("".join(element.itertext()).split())


def build_property_keys(root):
    source = open(os.path.join(root, "project", "buildproperties.def"), encoding="utf-8").read()
    return set(re.findall(r'KV_BUILD_PROPERTY\(\s*\w+\s*,\s*\w+\s*,\s*"([^"]+)"', source))


def help_names(root):
    """The help names ("$name") the IDE's windows give themselves."""
    names = set()
    for top, dirs, files in os.walk(os.path.join(root, "ide")):
        dirs[:] = [d for d in dirs if d not in ("tests", "shots", "doubles", "testsupport")]
        for f in files:
            if f.endswith((".cpp", ".h")):
                for name in re.findall(r'"\$([a-z][a-z0-9_-]*)"', open(os.path.join(top, f), encoding="utf-8").read()):
                    names.add(name)
    return names - NOT_WINDOWS


def anchors_of(tree):
    found = set()
    for e in tree.iter():
        for attribute in ("name", "id"):
            if e.get(attribute) and local(e.tag) in ("a", "h1", "h2", "h3", "h4", "div", "span", "p", "table"):
                found.add(e.get(attribute))
    return found


def prepare(manuo, guide):
    """What is wrong with the set as manuo prepares it into a scratch directory."""
    out = tempfile.mkdtemp(prefix="helpset-")
    try:
        done = subprocess.run([manuo, "contents.xml", out, ".", "-t", "template.htm", "-buildall"], cwd=guide,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        report = done.stdout.decode("utf-8", "replace")
        problems = ["manuo: " + l for l in report.splitlines() if "referenced by html files" in l or "fatal" in l]
        if done.returncode != 0:
            problems.append("manuo ended with status %d:\n%s" % (done.returncode, report))
        return problems
    finally:
        shutil.rmtree(out, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manuo")
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    guide = os.path.join(root, "help")
    actions = idetable.read_actions(os.path.join(root, "ide", "actions", "actions.def"))
    menus = idetable.read_menus(os.path.join(root, "ide", "app", "layout", "varnel.xml"), actions)
    properties = build_property_keys(root) | SOLUTION_KEYS
    problems = []

    pages = {}
    for f in sorted(os.listdir(guide)):
        if f.endswith(".htm") and f != "template.htm":
            try:
                pages[f] = ET.parse(os.path.join(guide, f))
            except ET.ParseError as e:
                problems.append("%s: not well-formed: %s" % (f, e))
    anchors = {name: anchors_of(tree) for name, tree in pages.items()}

    for name, tree in pages.items():
        for e in tree.iter():
            tag, kinds = local(e.tag), (e.get("class") or "").split()
            if tag == "span" and "menu" in kinds:
                path = tuple(part.strip() for part in text(e).split(">"))
                if path not in menus:
                    problems.append("%s: no menu path %s" % (name, " > ".join(path)))
            elif tag == "kbd" and e.get("data-action"):
                command = e.get("data-action")
                if command not in actions:
                    problems.append("%s: no command %s" % (name, command))
                elif text(e) not in actions[command]["keys"]:
                    problems.append("%s: %s is not a key of %s (its keys: %s)" % (
                        name, text(e), command, ", ".join(actions[command]["keys"]) or "none"))
            elif tag == "code" and "property" in kinds and text(e) not in properties:
                problems.append("%s: no property %s" % (name, text(e)))
            elif tag == "a" and e.get("href"):
                href = e.get("href")
                if re.match(r"^[a-z]+:", href):
                    continue
                target, _, anchor = href.partition("#")
                target = target or name
                if target not in pages:
                    problems.append("%s: a link to %s, which is no page of the guide" % (name, href))
                elif anchor and anchor not in anchors[target]:
                    problems.append("%s: a link to %s, whose anchor is not on the page" % (name, href))

    for window in sorted(help_names(root)):
        if window + ".htm" not in pages and window not in anchors.get(WINDOWS_PAGE, set()):
            problems.append("the window named $%s has no page and no section on %s" % (window, WINDOWS_PAGE))

    listed = set()
    contents = ET.parse(os.path.join(guide, "contents.xml")).getroot()
    for e in contents.iter():
        url = e.get("url")
        if url is None:
            continue
        target, _, anchor = url.partition("#")
        listed.add(target)
        if target not in pages:
            problems.append("contents.xml: %s is no page of the guide" % url)
        elif anchor and anchor not in anchors[target]:
            problems.append("contents.xml: %s, whose anchor is not on the page" % url)
    for name in pages:
        if name not in listed:
            problems.append("%s is not in contents.xml" % name)

    if args.manuo:
        problems += prepare(os.path.abspath(args.manuo), guide)
    for p in problems:
        print(p)
    print("%d pages, %d problems" % (len(pages), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
