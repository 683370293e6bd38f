#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The web page in a real browser: Debian's chromium, headless, driven
through its DevTools protocol (python3-websocket). The page and the
program are served from the build's folder of them (BUILD_DIR/web); for each row of the
dialogue table whose input can be typed into a text field, the answers are
typed key by key, Enter after each line and Ctrl+D at the end of the input,
and what the page shows as the program's output must be the row's
transcript, byte for byte, with nothing on its standard error and status 0.
Before anything is typed the page must show the first two prompts, and
the page must ask the server for no file it lacks.

Usage: python3 tests/web/browser.py TABLE SITE_DIR
  SITE_DIR holds the page and temperatura.wasm.
  Exits 77, saying why, where chromium is not installed.
"""
import functools
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import websocket

DIALOGUE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogue")
# How long the browser and the page may take to start, and a run to end.
STARTUP_SECONDS = 60
STEP_SECONDS = 10
SPECIAL_INPUTS = re.compile(r"^<[a-z-]+>$")
# A WebAssembly module that imports one function no WASI runtime gives: the
# page cannot start it. Its type section holds the one type () -> (), its
# import section wasi_snapshot_preview1.no_such_function of that type.
UNSTARTABLE = (b"\0asm\1\0\0\0" + b"\x01\x04\x01\x60\x00\x00" +
               b"\x02\x2b\x01\x16wasi_snapshot_preview1\x10no_such_function\x00\x00")


def transcript(n, t, result):
    """The program's whole output for a row, as tests/dialogue/transcript.sh writes it."""
    script = 'source "$1/transcript.sh"; shift; transcript "$@"'
    return subprocess.run(["bash", "-c", script, "_", DIALOGUE, n, t, result, "lf"], check=True,
                          capture_output=True).stdout.decode()


def rows(table):
    """(name, input text, expected output) of each row, input None where it
    cannot be typed: not text, not UTF-8, or holding a control character
    other than a line end (a carriage return ends a line's field)."""
    with open(table, encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, n, t, result, *rest = line.rstrip("\n").split("\t")
            raw = rest[0] if rest else ""
            text = None
            if not SPECIAL_INPUTS.match(raw):
                data = subprocess.run(["printf", "%b", raw], check=True, capture_output=True).stdout
                try:
                    text = data.decode("utf-8")
                except UnicodeDecodeError:
                    text = None
                if text is not None and re.search(r"[\x00-\x08\x0b-\x1f\x7f]", text):
                    text = None
            yield name, text, transcript(n, t, result)


class Browser:
    """A headless chromium and one page of it, driven over the DevTools protocol;
    a context manager, which ends the browser and every process it started,
    however the block ends."""

    def __init__(self, profile):
        command = ["chromium", "--headless=new", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--remote-debugging-port=0", f"--user-data-dir={profile}", "about:blank"]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # chromium's sandbox refuses to run as root
        # A process group of its own, so that close() ends its helpers too.
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True, start_new_session=True)
        self.socket = None
        try:
            self.connect()
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def connect(self):
        """Opens the DevTools connection and a page to drive."""
        address = None
        deadline = time.monotonic() + STARTUP_SECONDS
        while address is None and time.monotonic() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"DevTools listening on (ws://\S+)", line)
            address = m.group(1) if m else None
        if address is None:
            raise SystemExit("chromium did not start its DevTools server")
        threading.Thread(target=self.process.stderr.read, daemon=True).start()
        # chromium refuses a DevTools client that sends an Origin header it was
        # not told to allow, and some releases of python3-websocket send one.
        self.socket = websocket.create_connection(address, timeout=STARTUP_SECONDS, suppress_origin=True)
        self.next_id = 0
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]

    def call(self, method, session=None, **params):
        """Sends a command and returns its result, passing over events."""
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise SystemExit(f"{method}: {reply['error']}")
                return reply["result"]

    def page(self, method, **params):
        return self.call(method, session=self.session, **params)

    def evaluate(self, expression):
        result = self.page("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise SystemExit(f"the page failed: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds):
        """Waits until expression is true in the page; False if it never is.
        Just after a navigation the page may still be the one before, or an
        empty one without the elements it names: an expression that throws
        there is not true yet."""
        guarded = f"(() => {{ try {{ return Boolean({expression}); }} catch (e) {{ return false; }} }})()"
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(guarded):
                return True
            time.sleep(0.02)
        return False

    def key(self, key, code, keycode, modifiers=0):
        for kind in ("rawKeyDown", "keyUp"):
            self.page("Input.dispatchKeyEvent", type=kind, key=key, code=code, windowsVirtualKeyCode=keycode,
                      modifiers=modifiers)

    def type(self, text):
        """Types text key by key: a character a key, Enter for a line end."""
        for c in text:
            if c == "\n":
                self.key("Enter", "Enter", 13)
            else:
                self.page("Input.dispatchKeyEvent", type="char", text=c, key=c)

    def close(self):
        if self.socket is not None:
            self.socket.close()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the page's folder without a line for each request, noting
    each request it answers with an error."""
    errors = []

    def log_message(self, *args):
        pass

    def send_error(self, code, *args, **kwargs):
        QuietHandler.errors.append(f"{code} {self.path}")
        super().send_error(code, *args, **kwargs)


# What the page shows, read from its screen: the program's output and
# errors, and the status line.
SCREEN = """(() => {
  const text = (kind) => [...document.querySelectorAll('#screen .' + kind)].map((s) => s.textContent).join('');
  return {output: text('output'), errors: text('errors'), status: document.getElementById('status').textContent};
})()"""
READY = "document.activeElement && document.activeElement.id === 'answer'"
ENDED = "document.getElementById('status').textContent !== ''"


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.split("\n\n")[-1])
    table, site = argv[1:]
    if shutil.which("chromium") is None:
        print("skipped: chromium is not installed (Debian's package chromium)")
        sys.exit(77)
    # A stop by SIGTERM (a timeout's) ends the browser too, through the finally blocks.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped by SIGTERM"))
    with tempfile.TemporaryDirectory() as work:
        # The page, and beside it the page with a program that cannot start.
        shutil.copytree(site, os.path.join(work, "site", "page"))
        shutil.copytree(site, os.path.join(work, "site", "unstartable"))
        with open(os.path.join(work, "site", "unstartable", "temperatura.wasm"), "wb") as f:
            f.write(UNSTARTABLE)
        handler = functools.partial(QuietHandler, directory=os.path.join(work, "site"))
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        address = f"http://127.0.0.1:{server.server_address[1]}"
        url = f"{address}/page/index.html"
        failed = typed = 0
        skipped = []
        try:
            with Browser(os.path.join(work, "profile")) as browser:
                for name, text, expected in rows(table):
                    if text is None:
                        skipped.append(name)
                        continue
                    browser.page("Page.navigate", url=url)
                    if not browser.wait_for(READY, STARTUP_SECONDS):
                        raise SystemExit(f"{name}: the page did not start the program: {browser.evaluate(SCREEN)}")
                    first = "".join(expected.splitlines(keepends=True)[:2])
                    shown = browser.evaluate(SCREEN)["output"]
                    if shown != first:
                        print(f"{name}: before any answer the page shows {shown!r}, not the prompts {first!r}")
                        failed += 1
                        continue
                    browser.type(text)
                    browser.key("d", "KeyD", 68, modifiers=2)  # Ctrl+D
                    if not browser.wait_for(ENDED, STEP_SECONDS):
                        print(f"{name}: the program did not end: {browser.evaluate(SCREEN)}")
                        failed += 1
                        continue
                    screen = browser.evaluate(SCREEN)
                    want = {"output": expected, "errors": "", "status": "The program ended with status 0."}
                    if screen != want:
                        print(f"{name}: the page shows {screen!r}, not {want!r}")
                        failed += 1
                    typed += 1
                # A program that cannot start is said so, with the reason.
                browser.page("Page.navigate", url=f"{address}/unstartable/index.html")
                if not browser.wait_for(ENDED, STARTUP_SECONDS):
                    print(f"a program that cannot start leaves the page silent: {browser.evaluate(SCREEN)}")
                    failed += 1
                elif not re.match(r"The program cannot run: .*no_such_function",
                                  browser.evaluate(SCREEN)["status"]):
                    print(f"a program that cannot start: the page says {browser.evaluate(SCREEN)}")
                    failed += 1
        finally:
            server.shutdown()
    print(f"{typed} rows typed into the page, {failed} failed; not typeable into a text field: "
          f"{', '.join(skipped)}")
    # The page asks only for files it has.
    for error in sorted(set(QuietHandler.errors)):
        print(f"the page asked for what the server does not have: {error}")
    sys.exit(1 if failed or not typed or QuietHandler.errors else 0)


if __name__ == "__main__":
    main(sys.argv)
