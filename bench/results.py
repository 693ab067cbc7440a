"""Runs one benchmark of make bench, passes on all that it prints, and keeps
the Markdown tables that it prints, for people and for scripts:

  DIR/results.md    each benchmark's tables as it printed them, under a
                    heading of its name
  DIR/results.json  {"rows": [ROW, ...]}, a row of those tables each:
                    {"bench": NAME, "table": the first column's header,
                     "figure": the row's first cell, HEADER: VALUE, ...}

A cell that is a number, with or without a trailing "x" (a ratio), is a
number in the JSON; an empty cell is null. The column without a header,
which says whether a figure met its target, is "met": true, false, or null
for a figure with no target. A benchmark run again replaces its own rows and
section. The benchmark's exit status is this script's.

  results.py DIR NAME COMMAND [ARGUMENT...]
"""
import json, os, re, subprocess, sys, threading

NUMBER = re.compile(r"[+-]?\d+(\.\d+)?x?")
MET = {"met": True, "MISS": False}


def cells(line):
    return [cell.strip() for cell in line.strip().strip("|").split("|")]


def tables(lines):
    """The Markdown tables among lines, each a list of its lines."""
    found = []
    for previous, line in zip([""] + lines, lines):
        if line.startswith("|"):
            if not previous.startswith("|"):
                found.append([])
            found[-1].append(line.rstrip())
    return found


def value(header, cell):
    if header == "met":
        return MET.get(cell)
    if NUMBER.fullmatch(cell):
        return float(cell.rstrip("x"))
    return cell or None


def rows(name, table):
    headers = [header or "met" for header in cells(table[0])]
    for line in table[2:]:  # below the header and its rule
        figure, *rest = cells(line)
        yield {"bench": name, "table": headers[0], "figure": figure,
               **{header: value(header, cell) for header, cell in zip(headers[1:], rest)}}


def run(command):
    """Runs command, passing its output on as it comes; returns its exit
    status and the lines of each of its two streams."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    streams = {process.stdout: ([], sys.stdout), process.stderr: ([], sys.stderr)}

    def pass_on(source):
        lines, sink = streams[source]
        for line in source:
            lines.append(line)
            sink.write(line)
            sink.flush()

    readers = [threading.Thread(target=pass_on, args=(source,)) for source in streams]
    for reader in readers:
        reader.start()
    for reader in readers:
        reader.join()
    return process.wait(), [lines for lines, _ in streams.values()]


def sections(path):
    """The sections of results.md by name, in their order."""
    found = {}
    if os.path.exists(path):
        with open(path) as f:
            for part in re.split(r"^## ", f.read(), flags=re.M)[1:]:
                name, _, body = part.partition("\n")
                found[name] = body.strip("\n")
    return found


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out, name, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    status, streams = run(command)
    printed = [table for lines in streams for table in tables(lines)]

    os.makedirs(out, exist_ok=True)
    json_path, md_path = os.path.join(out, "results.json"), os.path.join(out, "results.md")
    kept = []
    if os.path.exists(json_path):
        with open(json_path) as f:
            kept = [row for row in json.load(f)["rows"] if row["bench"] != name]
    with open(json_path, "w") as f:
        json.dump({"rows": kept + [row for table in printed for row in rows(name, table)]}, f, indent=1)
        f.write("\n")
    md = sections(md_path)
    md[name] = "\n\n".join("\n".join(table) for table in printed)
    with open(md_path, "w") as f:
        f.write("\n\n".join(f"## {section}\n\n{body}" for section, body in md.items()) + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main())
