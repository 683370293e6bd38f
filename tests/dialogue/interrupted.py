#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
# Runs COMMAND with a socket for standard input, as a network service would
# give it: a socket with a receive timeout, whose blocking read a stop and
# continue (Ctrl-Z, then fg) ends with EINTR, not an end of input. Feeds it
# this script's own input, all but the last two characters first; once the
# command is waiting for more, stops it, continues it, then sends the rest.
# Ends with COMMAND's status (128 + the signal, if one ended it).
# Usage: python3 interrupted.py COMMAND...
import os
import signal
import socket
import struct
import subprocess
import sys
import time

POLL_SECONDS = 0.01  # how often the command's state is looked at


def state(pid):
    """The command's state letter, as the kernel shows it (S waiting, T stopped)."""
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def bytes_read(pid):
    with open(f"/proc/{pid}/io") as io:
        return int(next(line for line in io if line.startswith("rchar:")).split()[1])


def wait_until(condition, process):
    while not condition():
        if process.poll() is not None:
            return
        time.sleep(POLL_SECONDS)


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit("usage: python3 interrupted.py COMMAND...")
    answers = sys.stdin.buffer.read()
    ours, theirs = socket.socketpair()
    # A timeout makes the read one that the kernel does not restart.
    theirs.setsockopt(socket.SOL_SOCKET, socket.SO_RCVTIMEO, struct.pack("ll", 3600, 0))
    process = subprocess.Popen(command, stdin=theirs)
    theirs.close()
    first, rest = answers[:-2], answers[-2:]
    ours.sendall(first)
    pid = process.pid
    wait_until(lambda: bytes_read(pid) >= len(first) and state(pid) == "S", process)
    if process.poll() is None:
        os.kill(pid, signal.SIGSTOP)
        wait_until(lambda: state(pid) == "T", process)
        os.kill(pid, signal.SIGCONT)
    try:
        ours.sendall(rest)
    except BrokenPipeError:
        pass  # it has ended already, and the dialogue will show it
    ours.close()
    status = process.wait()
    sys.exit(128 - status if status < 0 else status)


main()
