#!/usr/bin/python3
"""The include check of the native suite (the test check_pack_rooms): the rooms of pack/ include
one another without a cycle, so that the packer's path can be read from its top down.

A room is a folder of pack/ (catalog, edits, judge, store, place, check). Each file at the top of
pack/ is a node of its own, its header and its source together (PackGameFile, the path; PackReport,
Packing and the other records that rooms share). An include of one node's file from another node's
file is an edge; the check fails on any cycle of edges and names the includes that make it.

Usage: check-pack-rooms.py [ROOT]     ROOT: the tree that holds pack/ (default: this one)
       check-pack-rooms.py --self-test  the check on two small trees, one with a cycle
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def node_of(path):
    """The room (a folder of pack/, "judge/") or top-level node ("PackGameFile") of pack/PATH."""
    parts = path.split("/")[1:]
    if len(parts) > 1:
        return parts[0] + "/"
    return os.path.splitext(parts[0])[0]


def edges_of(sources):
    """sources: {path under the root: its text}. The edges between nodes, each with the includes
    that make it: {(from, to): [(file, included), ...]}."""
    edges = {}
    for path, text in sources.items():
        for included in INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
            target = included if included in sources else beside if beside in sources else None
            if target is None or not target.startswith("pack/"):
                continue
            a, b = node_of(path), node_of(target)
            if a != b:
                edges.setdefault((a, b), []).append((path, target))
    return edges


def find_cycle(edges):
    """One cycle of nodes, as a list that starts and ends with the same node, or None."""
    following = {}
    for a, b in sorted(edges):
        following.setdefault(a, []).append(b)
    state = {}  # 1 while on the path being walked, 2 once every path from it is walked
    path = []

    def walk(node):
        state[node] = 1
        path.append(node)
        for nxt in following.get(node, []):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = walk(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(following):
        if node not in state:
            found = walk(node)
            if found:
                return found
    return None


def check(sources):
    """The words of the failure, or None when the rooms have no cycle."""
    edges = edges_of(sources)
    cycle = find_cycle(edges)
    if cycle is None:
        return None
    lines = ["pack/ includes its rooms in a cycle: " + " -> ".join(cycle)]
    for a, b in zip(cycle, cycle[1:]):
        for path, target in edges[(a, b)]:
            lines.append("  %s includes %s" % (path, target))
    return "\n".join(lines)


def read_tree(root):
    sources = {}
    for directory, _, names in os.walk(os.path.join(root, "pack")):
        for name in names:
            if name.endswith((".h", ".cpp")):
                full = os.path.join(directory, name)
                with open(full, encoding="utf-8") as source:
                    sources[os.path.relpath(full, root).replace(os.sep, "/")] = source.read()
    return sources


def self_test():
    """The check on a tree without a cycle and on the same tree with one room including back."""
    sound = {
        "pack/PackGameFile.cpp": '#include "pack/PackGameFile.h"\n#include "pack/store/A.h"\n',
        "pack/PackGameFile.h": '#include "pack/Shared.h"\n',
        "pack/Shared.h": "",
        "pack/store/A.h": '#include "pack/Shared.h"\n#include "pack/place/B.h"\n',
        "pack/store/A.cpp": '#include "A.h"\n',
        "pack/place/B.h": '#include "pack/Shared.h"\n',
    }
    assert check(sound) is None, check(sound)
    cyclic = dict(sound)
    cyclic["pack/place/B.cpp"] = '#include "pack/place/B.h"\n#include "../store/A.h"\n'
    failure = check(cyclic)
    assert failure is not None and "store/ -> place/ -> store/" in failure, failure
    assert "pack/place/B.cpp includes pack/store/A.h" in failure, failure
    through_top = dict(sound)
    through_top["pack/store/A.cpp"] = '#include "pack/PackGameFile.h"\n'
    through_top["pack/PackGameFile.h"] += '#include "pack/store/A.h"\n'
    failure = check(through_top)
    assert failure is not None and "PackGameFile -> store/ -> PackGameFile" in failure, failure
    print("check-pack-rooms.py: the self-test finds the cycles it is given")


def main():
    if sys.argv[1:] == ["--self-test"]:
        self_test()
        return 0
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    sources = read_tree(root)
    if not sources:
        print("check-pack-rooms.py: no sources under %s/pack" % root, file=sys.stderr)
        return 1
    failure = check(sources)
    if failure:
        print(failure, file=sys.stderr)
        return 1
    rooms = sorted({node_of(path) for path in sources if node_of(path).endswith("/")})
    print("check-pack-rooms.py: %d files in %d rooms of pack/ and its top, without a cycle"
          % (len(sources), len(rooms)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
