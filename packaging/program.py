#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""What the linker made: a program file, and its link map. The one reader
of both, for the release's documents, the link-mode check, the components
table and the checks, which import it.

What a program file is and needs, read from the file alone, with
pyelftools and pefile. An ELF program's machine and ABI (with `uname -m`,
an Arm program's architecture and float ABI, a MIPS program's size), its
link mode, the oldest Linux kernel (its ABI note), the glibc it needs (its
version needs) and the libraries it names; a PE program's architecture,
oldest Windows and DLLs; a WebAssembly module's imports.

What a linker's map (-Map=FILE) says a program was made of: a GNU
linker's, or wasm-ld's, which names the input of each part of the
module's sections ("/path/libc.a(printf.o):(printf)"). Each path once, as
the map writes it (relative to the build folder, or absolute), in the
map's order.

Usage: python3 packaging/program.py archives MAP
  Prints the archives the linker took members of, one a line.
       python3 packaging/program.py windows PROGRAM.exe
  Prints the oldest Windows that runs the program, and why.
"""
import io
import re
import sys

import pefile
from elftools.elf.dynamic import DynamicSection
from elftools.elf.elffile import ELFFile
from elftools.elf.gnuversions import GNUVerNeedSection

# What an ELF program's machine is called, and what `uname -m` says on a
# system that runs it, by pyelftools' name for e_machine; MIPS and 64-bit
# PowerPC name their byte order, and MIPS its size too.
ELF_MACHINES = {"EM_386": ("x86 (32-bit)", "i686"), "EM_MIPS": ("MIPS", "mips"),
                "EM_PPC64": ("64-bit PowerPC", "ppc64"), "EM_S390": ("IBM Z (s390x)", "s390x"),
                "EM_ARM": ("32-bit Arm", "armv7l"), "EM_X86_64": ("x86-64", "x86_64"),
                "EM_AARCH64": ("64-bit Arm", "aarch64"), "EM_RISCV": ("RISC-V", "riscv64")}
# Tag_CPU_arch of an Arm program's build attributes, and what `uname -m`
# says on the oldest CPU of that architecture.
ARM_ARCHITECTURES = {4: ("ARMv5TE", "armv5tel"), 5: ("ARMv5TEJ", "armv5tejl"), 6: ("ARMv6", "armv6l"),
                     10: ("ARMv7", "armv7l")}
EF_ARM_ABI_FLOAT_HARD = 0x400
# A 32-bit x86 program does its arithmetic with SSE2, not x87, whose excess
# precision would change the results (build.sse2-arithmetic finds SSE2's
# instructions in the program): older CPUs cannot run it.
I386_CPU = "with SSE2 (Pentium 4, Athlon 64 or later)"
# The oldest Windows of each version a PE header may ask for (its subsystem
# version) or an imported function may need.
WINDOWS_VERSIONS = {(5, 0): "Windows 2000", (5, 1): "Windows XP", (5, 2): "Windows XP x64 or Server 2003",
                    (6, 0): "Windows Vista", (6, 1): "Windows 7", (6, 2): "Windows 8", (6, 3): "Windows 8.1",
                    (10, 0): "Windows 10"}
# Each function the Windows program imports, by DLL, with the oldest Windows
# that has it and where that is written: those of the program that Debian
# 12's mingw-w64 links and those of Debian 13's. A program that imports a function
# this table lacks makes no release (pe_facts), so a new import is looked up
# before INDEX.md can say which Windows runs the program.
WINDOWS_IMPORTS = (
    ("KERNEL32.dll", (6, 0), "Microsoft Learn, its page's minimum supported client", "GetTickCount64"),
    ("KERNEL32.dll", (5, 1), "Microsoft Learn, each page's minimum supported client: Windows XP or older",
     "AddVectoredExceptionHandler CloseHandle CreateEventA CreateSemaphoreA DeleteCriticalSection DuplicateHandle "
     "EnterCriticalSection GetCurrentProcess GetCurrentProcessId GetCurrentThread GetCurrentThreadId "
     "GetHandleInformation GetLastError GetModuleHandleA GetProcAddress GetProcessAffinityMask GetStartupInfoA "
     "GetSystemTimeAsFileTime GetThreadContext GetThreadPriority GetTickCount InitializeCriticalSection "
     "IsDBCSLeadByteEx IsDebuggerPresent LeaveCriticalSection MultiByteToWideChar OpenProcess OutputDebugStringA "
     "QueryPerformanceCounter QueryPerformanceFrequency RaiseException ReleaseSemaphore "
     "RemoveVectoredExceptionHandler ResetEvent ResumeThread RtlCaptureContext SetEvent SetLastError "
     "SetProcessAffinityMask SetThreadContext SetThreadPriority SetUnhandledExceptionFilter Sleep SuspendThread "
     "TlsAlloc TlsGetValue TlsSetValue TryEnterCriticalSection VirtualProtect VirtualQuery WaitForMultipleObjects "
     "WaitForSingleObject WideCharToMultiByte"),
    ("KERNEL32.dll", (5, 2), "x64 exception handling, which every x64 Windows does with them",
     "RtlLookupFunctionEntry RtlUnwindEx RtlVirtualUnwind __C_specific_handler"),
    ("msvcrt.dll", (5, 2), "in every x64 msvcrt.dll, the first of which came with Windows XP x64: MinGW-w64's "
     "list of msvcrt.dll's exports by the Windows that added them (mingw-w64-crt/lib-common/msvcrt.def.in)",
     "___lc_codepage_func ___mb_cur_max_func __doserrno __getmainargs __initenv __iob_func __set_app_type "
     "__setusermatherr _acmdln _amsg_exit _beginthreadex _cexit _commode _endthreadex _errno _filbuf _fileno "
     "_fmode _initterm _lock _onexit _setjmp _strdup _ultoa _unlock _vscprintf _vsnprintf _write abort calloc "
     "clearerr exit feof ferror fprintf fputc fputs free fwrite getenv localeconv longjmp malloc memcmp memcpy "
     "memmove memset printf realloc signal strchr strcmp strerror strlen strncmp strtoul ungetc vfprintf wcslen"),
)


def arm_architecture(elf):
    """An Arm program's CPU architecture, from its build attributes."""
    section = elf.get_section_by_name(".ARM.attributes")
    for subsection in section.iter_subsections() if section else []:
        for subsubsection in subsection.iter_subsubsections():
            for attribute in subsubsection.iter_attributes():
                if attribute.tag == "TAG_CPU_ARCH":
                    return ARM_ARCHITECTURES.get(attribute.value, (f"Arm architecture {attribute.value}", "arm"))
    return ("Arm", "arm")


def link_mode(elf):
    """dynamic: it names a loader (PT_INTERP); static-pie: position-independent
    (ET_DYN) with a dynamic section and no loader; static: an executable
    (ET_EXEC) with neither."""
    types = {segment["p_type"] for segment in elf.iter_segments()}
    if "PT_INTERP" in types:
        return "dynamic"
    if elf["e_type"] == "ET_DYN" and "PT_DYNAMIC" in types:
        return "static-pie"
    if elf["e_type"] == "ET_EXEC" and "PT_DYNAMIC" not in types:
        return "static"
    return f"unknown ({elf['e_type']}, segments {sorted(types)})"


def needed(elf):
    """The shared libraries the program names (DT_NEEDED), in order."""
    return [tag.needed for section in elf.iter_sections() if isinstance(section, DynamicSection)
            for tag in section.iter_tags() if tag.entry.d_tag == "DT_NEEDED"]


def beyond_libc(elf):
    """The shared libraries it names beyond the C library and its loader."""
    return [n for n in needed(elf) if n != "libc.so.6" and not n.startswith(("ld-", "ld."))]


def newest_glibc(elf):
    """The newest glibc version that the program's version needs name
    ("2.34"), or "" for a program that names none."""
    versions = set()
    for section in elf.iter_sections():
        if isinstance(section, GNUVerNeedSection):
            for _, needs in section.iter_versions():
                versions |= {aux.name[len("GLIBC_"):] for aux in needs if aux.name.startswith("GLIBC_2")}
    newest = max((tuple(int(n) for n in v.split(".")) for v in versions), default=())
    return ".".join(map(str, newest))


def read_elf(path):
    """The ELF file at path, read whole, for the functions above."""
    with open(path, "rb") as f:
        return ELFFile(io.BytesIO(f.read()))


def elf_facts(data):
    """What an ELF program is for (its machine and ABI, with `uname -m`), its
    link mode, the oldest kernel from its ABI note and the newest glibc
    version its version needs name (newest_glibc)."""
    elf = ELFFile(io.BytesIO(data))
    machine = elf["e_machine"]
    name, uname = ELF_MACHINES.get(machine, (f"ELF machine {machine}", "?"))
    if machine in ("EM_MIPS", "EM_PPC64") and elf.little_endian:
        name += " little-endian"
        uname += "le" if machine == "EM_PPC64" else ""
    if machine == "EM_MIPS":
        name += ", 64-bit (n64)" if elf.elfclass == 64 else ", 32-bit (o32)"
        uname += "64" if elf.elfclass == 64 else ""
    if machine == "EM_386":
        name += ", " + I386_CPU
    if machine == "EM_ARM":
        architecture, uname = arm_architecture(elf)
        uname += " or later"
        name += f", {architecture}, " + ("hard-float" if elf["e_flags"] & EF_ARM_ABI_FLOAT_HARD else "soft-float")
    mode = link_mode(elf)
    kernel = None
    for segment in elf.iter_segments():
        for note in segment.iter_notes() if segment["p_type"] == "PT_NOTE" else []:
            if note["n_type"] == "NT_GNU_ABI_TAG":
                d = note["n_desc"]
                kernel = f"{d['abi_major']}.{d['abi_minor']}.{d['abi_tiny']}"
    return f"{name} (`uname -m`: {uname})", mode, kernel, newest_glibc(elf)


def windows_name(version):
    return WINDOWS_VERSIONS.get(version, "Windows {}.{}".format(*version))


def oldest_windows(subsystem, imports):
    """The oldest Windows that runs a program: the newest of what its PE
    header asks (subsystem) and what each (dll, function) it imports needs,
    said with what decides it. Fails on an import WINDOWS_IMPORTS lacks."""
    needs = {(dll.lower(), name): version for dll, version, _, names in WINDOWS_IMPORTS for name in names.split()}
    unknown = [f"{dll}!{name}" for dll, name in imports if (dll.lower(), name) not in needs]
    if unknown:
        raise SystemExit("the Windows program imports what packaging/program.py's WINDOWS_IMPORTS does not "
                         "give the oldest Windows of: " + ", ".join(unknown))
    newest = max((needs[dll.lower(), name] for dll, name in imports), default=(0, 0))
    header = "its PE header asks for {}.{}".format(*subsystem)
    if newest <= subsystem:
        return f"{windows_name(subsystem)} or later, as {header}"
    deciding = sorted(f"{name} of {dll}" for dll, name in imports if needs[dll.lower(), name] == newest)
    return f"{windows_name(newest)} or later, which {', '.join(deciding)} needs ({header})"


def pe_facts(data):
    """Architecture, the oldest Windows that runs it (oldest_windows) and the
    DLLs it imports, from a Windows program's PE headers, read with pefile."""
    pe = pefile.PE(data=data)
    machine = pe.FILE_HEADER.Machine
    arch = "x86-64" if machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"] else f"PE machine {machine:#x}"
    subsystem = (pe.OPTIONAL_HEADER.MajorSubsystemVersion, pe.OPTIONAL_HEADER.MinorSubsystemVersion)
    imports = [(entry.dll.decode(), function.name.decode()) for entry in pe.DIRECTORY_ENTRY_IMPORT
               for function in entry.imports]
    dlls = sorted({dll for dll, _ in imports}, key=str.lower)
    return arch, oldest_windows(subsystem, imports), dlls


WASM_MAGIC = b"\0asm\1\0\0\0"
WASM_IMPORT_SECTION = 2


def wasm_imports(data):
    """The (module, name) of each import of a WebAssembly module, read from
    its binary format's import section."""
    if not data.startswith(WASM_MAGIC):
        raise SystemExit("not a WebAssembly module of version 1")
    at = len(WASM_MAGIC)

    def number():  # an unsigned LEB128
        nonlocal at
        value = shift = 0
        while True:
            byte = data[at]
            at += 1
            value |= (byte & 0x7F) << shift
            shift += 7
            if byte < 0x80:
                return value

    def name():
        nonlocal at
        length = number()
        at += length
        return data[at - length:at].decode()

    while at < len(data):
        section = data[at]
        at += 1
        size = number()
        if section != WASM_IMPORT_SECTION:
            at += size
            continue
        imports = []
        for _ in range(number()):
            module, field = name(), name()
            kind = data[at]
            at += 1
            # The description: a type index (function), a table's type and
            # limits, a memory's limits, or a global's type and mutability.
            if kind == 0:
                number()
            elif kind in (1, 2):
                at += kind == 1
                flags = number()
                number()
                if flags & 1:
                    number()
            else:
                at += 2
            imports.append((module, field))
        return imports
    return []


# The link map

# "/path/libc.a(printf.o)" opens a line of the list of archive members
# included, which ends where the discarded sections are listed.
MEMBER = re.compile(r"^(\S+\.a)\(")
TAKEN = re.compile(r"^(\S+\.a)\(([^)]+)\)")
# "LOAD /path/crt1.o" in the memory map; shared libraries are LOADed too,
# and only named, so only objects count.
LOAD = re.compile(r"^LOAD (\S+\.(?:o|obj))$")
OBJECT = re.compile(r"^\S+\.(?:o|obj)$")
# "LOAD /path/libc.so.6": a shared library the linker read.
LOAD_SHARED = re.compile(r"^LOAD (\S+\.so(?:\.\d+)*)$")

# wasm-ld's map: a heading, then a line for each output section and for
# each input part of it, "ADDR OFFSET SIZE   INPUT:(SYMBOL)".
WASM_HEADING = re.compile(r"^\s+Addr\s+Off\s+Size\s+Out\s+In\s+Symbol$")
WASM_INPUT = re.compile(r"^\s+\S+\s+\S+\s+\S+\s+(\S+?):\(")


def wasm_inputs(text):
    """The inputs of a wasm-ld map, each once, or None for another map."""
    lines = text.splitlines()
    if not lines or not WASM_HEADING.match(lines[0]):
        return None
    return unique(m.group(1) for m in map(WASM_INPUT.match, lines[1:]) if m)


def included(text):
    """The lines of the list of archive members included."""
    inputs = wasm_inputs(text)
    if inputs is not None:
        return inputs
    return text.split("\nDiscarded input sections", 1)[0].splitlines()


def map_archives(text):
    """The archives the linker took members of, each once, in the map's order."""
    return unique(m.group(1) for m in map(MEMBER.match, included(text)) if m)


def map_taken(text):
    """The archive members included, as (archive, member) pairs:
    libc.a(glob.o) gives ("libc.a", "glob.o")."""
    return unique(m.groups() for m in map(TAKEN.match, included(text)) if m)


def map_members(text):
    """The archive members included, by member name: libc.a(glob.o) gives glob.o."""
    return unique(member for _, member in map_taken(text))


def map_objects(text):
    """The objects the linker loaded (crt1.o and the like), each once."""
    inputs = wasm_inputs(text)
    if inputs is not None:
        return [i for i in inputs if OBJECT.match(i)]
    return unique(m.group(1) for m in map(LOAD.match, text.splitlines()) if m)


def map_shared(text):
    """The shared libraries the linker read, which a program only names."""
    return unique(m.group(1) for m in map(LOAD_SHARED.match, text.splitlines()) if m)


def unique(paths):
    return list(dict.fromkeys(paths))


def main(argv):
    if len(argv) == 3 and argv[1] == "archives":
        with open(argv[2], encoding="utf-8", errors="surrogateescape") as f:
            print("\n".join(map_archives(f.read())))
        return
    if len(argv) == 3 and argv[1] == "windows":
        with open(argv[2], "rb") as f:
            print(pe_facts(f.read())[1])
        return
    sys.exit(__doc__.split("\n\n")[-1])


if __name__ == "__main__":
    main(sys.argv)
