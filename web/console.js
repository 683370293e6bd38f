// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Runs temperatura.wasm in the page as at a console: WASI's standard input
// is what is typed in the answer field, its output and errors are the
// screen. A page cannot hold the program still while the user types, so a
// run stops where the program reads input that has not been typed yet, and
// each answer starts it again from the start on all the input so far. Its
// output depends on its input alone, so each run writes the last one's
// output again and goes on from there: only what is new is shown.

// The WASI (preview 1) error numbers the program can be given.
const WASI_EBADF = 8;
const WASI_ENOSYS = 52;
const WASI_ESPIPE = 70;
const PROGRAM_NAME = new TextEncoder().encode('temperatura');

// How a run ends: the program exited, or it reads what has not come yet.
class Exit {
  constructor(status) {
    this.status = status;
  }
}
class Waiting {}

function joined(chunks) {
  const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    all.set(c, at);
    at += c.length;
  }
  return all;
}

// Runs the module on input (bytes), which ends there if ended, until it
// exits or waits for more: {output, errors, status}, status null if waiting.
function run(module, input, ended) {
  let memory = null;
  let read = 0;
  const output = [];
  const errors = [];
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);
  // The (address, length) buffers of an iovec array.
  const buffers = (iovs, count) =>
    Array.from({ length: count }, (_, i) => [view().getUint32(iovs + 8 * i, true),
      view().getUint32(iovs + 8 * i + 4, true)]);
  const wasi = {
    args_sizes_get(argc, size) {
      view().setUint32(argc, 1, true);
      view().setUint32(size, PROGRAM_NAME.length + 1, true);
      return 0;
    },
    args_get(argv, text) {
      view().setUint32(argv, text, true);
      bytes().set(PROGRAM_NAME, text);
      bytes()[text + PROGRAM_NAME.length] = 0;
      return 0;
    },
    fd_read(fd, iovs, count, nread) {
      if (fd !== 0) {
        return WASI_EBADF;
      }
      if (read === input.length && !ended) {
        throw new Waiting();
      }
      let n = 0;
      for (const [at, length] of buffers(iovs, count)) {
        const chunk = input.subarray(read, read + length);
        bytes().set(chunk, at);
        read += chunk.length;
        n += chunk.length;
        if (chunk.length < length) {
          break;
        }
      }
      view().setUint32(nread, n, true);
      return 0;
    },
    fd_write(fd, iovs, count, nwritten) {
      if (fd !== 1 && fd !== 2) {
        return WASI_EBADF;
      }
      let n = 0;
      for (const [at, length] of buffers(iovs, count)) {
        (fd === 1 ? output : errors).push(bytes().slice(at, at + length));
        n += length;
      }
      view().setUint32(nwritten, n, true);
      return 0;
    },
    // The streams are a console's: no file to seek in, and nothing
    // non-blocking to wait on.
    fd_seek: () => WASI_ESPIPE,
    fd_close: () => 0,
    poll_oneoff: () => WASI_ENOSYS,
    proc_exit(status) {
      throw new Exit(status);
    },
  };
  const instance = new WebAssembly.Instance(module, { wasi_snapshot_preview1: wasi });
  memory = instance.exports.memory;
  let status = null;
  try {
    instance.exports._start();
    status = 0;
  } catch (e) {
    if (e instanceof Exit) {
      status = e.status;
    } else if (!(e instanceof Waiting)) {
      throw e;
    }
  }
  return { output: joined(output), errors: joined(errors), status };
}

const screen = document.getElementById('screen');
const answer = document.getElementById('answer');
const statusLine = document.getElementById('status');
const encoder = new TextEncoder();

// Adds text to the screen as a span of the class: output, errors or typed.
function show(text, kind) {
  if (text) {
    const span = document.createElement('span');
    span.className = kind;
    span.textContent = text;
    screen.append(span);
  }
}

// The program, or the reason it cannot be had (null then, and the reason
// said in the status line).
async function load() {
  try {
    const response = await fetch('temperatura.wasm');
    if (!response.ok) {
      throw new Error(`temperatura.wasm: ${response.status} ${response.statusText}`);
    }
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (e) {
    statusLine.textContent = cannotRun(e);
    return null;
  }
}

// The status line's words for a program that cannot run.
function cannotRun(e) {
  return `The program cannot run: ${e.message}`;
}

const module = await load();
let typed = new Uint8Array(0);
let ended = false;
let finished = module === null;
const shown = { output: 0, errors: 0 };
const decoders = { output: new TextDecoder(), errors: new TextDecoder() };

// Runs the program on what has been typed, and shows what it wrote anew;
// a program that cannot start (an import it lacks) or that traps says so.
function step() {
  let result;
  try {
    result = run(module, typed, ended);
  } catch (e) {
    finished = true;
    answer.disabled = true;
    statusLine.textContent = cannotRun(e);
    return;
  }
  for (const kind of ['output', 'errors']) {
    show(decoders[kind].decode(result[kind].subarray(shown[kind]), { stream: true }), kind);
    shown[kind] = result[kind].length;
  }
  if (result.status !== null) {
    finished = true;
    answer.disabled = true;
    statusLine.textContent = `The program ended with status ${result.status}.`;
  }
}

// Sends text as typed, shown on the screen as a terminal echoes it.
function send(text) {
  show(text, 'typed');
  typed = joined([typed, encoder.encode(text)]);
  answer.value = '';
  step();
}

answer.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') {
    event.preventDefault();
    send(`${answer.value}\n`);
  } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
    // As at a terminal: what is typed goes, then the input ends.
    event.preventDefault();
    ended = true;
    send(answer.value);
  }
});

if (!finished) {
  step();
}
if (!finished) {
  answer.disabled = false;
  answer.focus();
}
