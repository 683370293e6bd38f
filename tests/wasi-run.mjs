// SPDX-FileCopyrightText: 2026 The temperatura authors
// SPDX-License-Identifier: MIT
// Runs a WASI (preview 1) program under node, as a runtime would: its
// arguments, the three standard streams as they are, and its exit status;
// no environment. By default it grants what a console program needs and
// nothing more: no folder, and of WASI only the functions of CONSOLE, so
// a program that asks for more does not start. With --dir the program
// sees the working directory as ".", and all of WASI, as the tests' own
// programs need. Usage: node wasi-run.mjs [--dir] PROGRAM.wasm [ARGUMENT...]
import { readFile } from 'node:fs/promises';
import process from 'node:process';
import { WASI } from 'node:wasi';

// node warns on standard error that its WASI is experimental, which the
// tests would take for the program's: that one warning alone is dropped.
process.removeAllListeners('warning');
process.on('warning', (warning) => {
  if (warning.name !== 'ExperimentalWarning') {
    console.warn(warning);
  }
});

// The functions of WASI that reading and writing the standard streams takes.
const CONSOLE = ['args_get', 'args_sizes_get', 'fd_close', 'fd_read', 'fd_seek', 'fd_write', 'poll_oneoff',
  'proc_exit'];

const dir = process.argv[2] === '--dir';
const [program, ...args] = process.argv.slice(dir ? 3 : 2);
const wasi = new WASI({
  version: 'preview1',
  args: [program, ...args],
  env: {},
  preopens: dir ? { '.': process.cwd() } : {},
  returnOnExit: true,
});
// wasiImport, not getImportObject(), which Debian 12's node 18 lacks.
const granted = dir ? wasi.wasiImport
  : Object.fromEntries(CONSOLE.map((name) => [name, wasi.wasiImport[name]]));
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: granted });
process.exitCode = wasi.start(instance);
