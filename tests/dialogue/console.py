#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Types the answers to the program at a console, as a Windows user would.

Runs the program (under Wine) on a pseudo-terminal and renders what the
terminal shows with pyte. Each answer is typed only once the screen shows its
prompt and the console has begun to read: Wine's console turns the
terminal's echo off then, and keys typed before that are the terminal's, not
the program's. Every wait is for a state; the limit only ends a run that is
stuck. The screen must end in the result line, and the program with status 0.

Usage: console.py LINES COMMAND...
  LINES is lines.tsv, which holds the program's fixed lines.
"""
import os
import pty
import select
import sys
import termios
import time

import pyte

PATIENCE = 120  # seconds; Wine's first start in a new prefix can take long


def fixed_lines(table):
    """The program's fixed lines, by name, from lines.tsv."""
    with open(table, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("\t", 1) for line in f if not line.startswith("#"))


class Console:
    """A program on a pseudo-terminal, and the screen it draws there."""

    def __init__(self, command):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvp(command[0], command)
        self.screen = pyte.Screen(132, 50)
        self.stream = pyte.ByteStream(self.screen)
        self.status = None

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display).rstrip()

    def pump(self):
        """Reads what the program has written, waiting a little for it."""
        ready, _, _ = select.select([self.fd], [], [], 0.05)
        if ready:
            try:
                self.stream.feed(os.read(self.fd, 65536))
            except OSError:  # the terminal's other end has closed
                self.reap(block=True)
        if self.status is None:
            self.reap(block=False)

    def reap(self, block):
        if self.status is None:
            pid, status = os.waitpid(self.pid, 0 if block else os.WNOHANG)
            if pid == self.pid:
                self.status = os.waitstatus_to_exitcode(status)

    def reading(self):
        """Whether the console reads keys itself: it has turned echo off."""
        try:
            return not termios.tcgetattr(self.fd)[3] & termios.ECHO
        except termios.error:
            return False

    def await_state(self, what, test):
        deadline = time.monotonic() + PATIENCE
        while not test():
            if time.monotonic() > deadline:
                sys.exit(f"no {what} after {PATIENCE} s; the screen:\n{self.text()}")
            self.pump()

    def answer(self, prompt, keys):
        """Waits for the prompt and for the console to read, then types keys."""
        self.await_state(f'prompt "{prompt.strip()}"', lambda: self.text().endswith(prompt.rstrip()))
        self.await_state("read from the console", self.reading)
        os.write(self.fd, keys.encode())

    def finish(self, last):
        self.await_state(f'line "{last.strip()}" at the end', lambda: self.text().endswith(last))
        self.await_state("end of the program", lambda: self.status is not None)
        print(self.text(), end="\n\n")
        if self.status != 0:
            sys.exit(f"exit status {self.status}, expected 0")


def main():
    lines = fixed_lines(sys.argv[1])
    command = sys.argv[2:]
    first = lines["scale_prompt_2"]
    second = lines["temperature_prompt"]
    celsius = lines["celsius_result"] + "98.599998"
    # Each case: the keys typed at the first prompt, at the second (None when
    # the first keys answer both), and the last line on the screen. Enter
    # sends a carriage return, as on a Windows console.
    cases = [
        ("two answers on two lines", "1\r", "37\r", celsius),
        ("both answers on one line", "1 37\r", None, celsius),
        ("empty lines before each answer", "\r\r1\r", "\r37\r", celsius),
        ("Fahrenheit to degrees Celsius", "0\r", "98.6\r", lines["fahrenheit_result"] + "37.000000"),
    ]
    for name, keys, more, last in cases:
        print(f"== {name}")
        console = Console(command)
        console.answer(first, keys)
        if more is not None:
            console.answer(second, more)
        console.finish(last.rstrip())


if __name__ == "__main__":
    main()
