#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What the project's Markdown documents hold as data, parsed by
markdown-it (CommonMark, with tables): the code blocks under a heading (the
README's commands and examples), a section's lines, a table's columns, and
the releases of CHANGELOG.md, and the sentences of their prose. The one
reader of them; run it with Debian's own interpreter, which has
python3-markdown-it.

Usage: python3 tools/markdown.py code-block FILE HEADING N
  Prints the Nth fenced code block (from 1) after the heading whose line is
  HEADING ("## Tests"), before the next heading of its level or higher.
       python3 tools/markdown.py column FILE HEADER
  Prints each cell, as written, of the column headed HEADER in every table
  of FILE that has one, a line each.
       python3 tools/markdown.py newest-release CHANGELOG
  Prints the version and date of the newest release the changelog lists.
       python3 tools/markdown.py long-sentences MOST FILE...
  Prints each sentence of the FILEs' prose of more than MOST words, then
  how many of all their sentences those are; exits 1 if there is one.
"""
import re
import sys

from markdown_it import MarkdownIt

PARSER = MarkdownIt("commonmark").enable("table")


def headings(tokens):
    """(index, level, source line, title) of each heading among the tokens."""
    return [(i, int(t.tag[1:]), t.map[0], tokens[i + 1].content)
            for i, t in enumerate(tokens) if t.type == "heading_open"]


def under(text, wanted):
    """The tokens, and the range of lines, of the first heading that wanted
    (a function of the level and the title) accepts, up to the next of its
    level or higher: (tokens, first index, end index, first line, end line),
    or None."""
    tokens = PARSER.parse(text)
    found = headings(tokens)
    for n, (index, level, line, title) in enumerate(found):
        if wanted(level, title):
            following = [h for h in found[n + 1:] if h[1] <= level]
            end, end_line = (following[0][0], following[0][2]) if following else (len(tokens), None)
            return tokens, index, end, tokens[index].map[1], end_line
    return None


def code_block(text, heading, wanted):
    """The lines of the wanted-th fenced block under the heading line."""
    marks, _, title = heading.partition(" ")
    found = under(text, lambda level, t: level == len(marks) and t == title)
    if found:
        tokens, start, end = found[:3]
        fences = [t for t in tokens[start:end] if t.type == "fence"]
        if len(fences) >= wanted:
            return fences[wanted - 1].content.split("\n")[:-1]
    raise SystemExit(f"no code block {wanted} under \"{heading}\"")


def section(text, heading_start):
    """The lines under the first heading whose line starts with
    heading_start ("## 1.2.0 - "), up to the next of its level or higher."""
    marks, _, start = heading_start.partition(" ")
    found = under(text, lambda level, t: level == len(marks) and t.startswith(start))
    if found is None:
        raise SystemExit(f"no heading that starts \"{heading_start}\"")
    first, end = found[3:]
    return text.split("\n")[first:end]


def column(text, header):
    """Each cell of the column headed header, in every table that has one."""
    tokens = PARSER.parse(text)
    cells, headers, row = [], [], []
    for i, t in enumerate(tokens):
        if t.type == "tr_open":
            row = []
        elif t.type in ("th_open", "td_open"):
            row.append(tokens[i + 1].content)
        elif t.type == "thead_close":
            headers = row
        elif t.type == "tr_close" and tokens[i - 1].type == "td_close" and header in headers:
            cells.append(row[headers.index(header)])
    return cells


# A sentence ends at a full stop, a question or an exclamation mark that a
# space or a line end follows, or where its paragraph, item or heading ends.
SENTENCE_END = re.compile(r"(?<=[.!?])\s+")


def sentences(text):
    """(line, sentence) of each sentence of the prose: paragraphs, list items
    and headings, as written (their code spans too), but not code blocks,
    HTML blocks or tables."""
    in_table = False
    for t in PARSER.parse(text):
        in_table = (in_table or t.type == "table_open") and t.type != "table_close"
        if t.type == "inline" and not in_table:
            start = 0
            for end in list(SENTENCE_END.finditer(t.content)) + [None]:
                sentence = t.content[start:end.start() if end else None]
                yield t.map[0] + 1 + t.content.count("\n", 0, start), sentence
                start = end.end() if end else None


RELEASE = re.compile(r"([0-9.]+) - ([0-9-]+)$")


def releases(text):
    """(version, date, lines) of each release a changelog lists under a
    heading "## VERSION - DATE", newest first, as it lists them."""
    found = []
    for _, level, _, title in headings(PARSER.parse(text)):
        m = RELEASE.match(title)
        if level == 2 and m:
            found.append((m.group(1), m.group(2), section(text, f"## {title}")))
    return found


def main(argv):
    if len(argv) == 5 and argv[1] == "code-block":
        with open(argv[2], encoding="utf-8") as f:
            print("\n".join(code_block(f.read(), argv[3], int(argv[4]))))
    elif len(argv) == 4 and argv[1] == "column":
        with open(argv[2], encoding="utf-8") as f:
            print("\n".join(column(f.read(), argv[3])))
    elif len(argv) == 3 and argv[1] == "newest-release":
        with open(argv[2], encoding="utf-8") as f:
            version, date, _ = releases(f.read())[0]
        print(version, date)
    elif len(argv) >= 4 and argv[1] == "long-sentences":
        most, count, long = int(argv[2]), 0, 0
        for name in argv[3:]:
            with open(name, encoding="utf-8") as f:
                for line, sentence in sentences(f.read()):
                    words = sentence.split()
                    count += 1
                    if len(words) > most:
                        long += 1
                        print(f"{name}:{line}: {len(words)} words, over {most}: {' '.join(words[:8])} ...")
        print(f"{long} of {count} sentences over {most} words")
        sys.exit(1 if long else 0)
    else:
        sys.exit(__doc__.split("\n\n", 1)[1])


if __name__ == "__main__":
    main(sys.argv)
