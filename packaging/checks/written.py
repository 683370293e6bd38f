#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""The release's checks of what it wrote, run on the finished folder: each
INDEX.md row against the program its file holds (read with
packaging/program.py); the SPDX document (checks/spdx.py); the VEX
document's products and subcomponents against the SPDX document, and its
justifications against the link maps; each archive's notices against the
program's link map; and SHA256SUMS against the folder. A check reads the
document as written, never the code or the table that wrote it; the first
fault stops the release, naming the file and what is wrong. The suite's
checks of what ships (checks/*.sh) take their Python steps from here, in
one process a check.

Usage: python3 packaging/checks/written.py shipped BUILD_DIR KIND...
  Checks BUILD_DIR's artifacts of each KIND as the release checks them:
  their notices, and the SPDX document of a folder of them alone; prints
  their paths, one a line.
       python3 packaging/checks/written.py linkmode BUILD_DIR
  Checks the link mode of the program that BUILD_DIR's tar.gz ships and
  what it holds; prints the tar.gz's path, the mode and the sources it
  holds (NAME=VERSION), one a line.
       python3 packaging/checks/written.py release RELEASE_DIR SOURCE_ARCHIVE
  Checks a whole release's SPDX document and SHA256SUMS against its files;
  SOURCE_ARCHIVE is the file name of its source archive.
"""
import json
import os
import re
import shutil
import sys
import tarfile
import tempfile
import zipfile

from debian.deb822 import PkgRelation
from debian.debfile import DebFile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import components  # noqa: E402
import documents  # noqa: E402
import manifest  # noqa: E402
import markdown  # noqa: E402
import program  # noqa: E402
import spdx  # noqa: E402
import vex  # noqa: E402  (its check holds each justification to a link map)

# The glibc of each Debian release a .deb installs on, and its architectures.
DEBIAN_GLIBC = {"12": (2, 36), "13": (2, 41)}
# What the row of the page's zip is for.
WEB = "a web browser with WebAssembly"


def fail(message):
    raise SystemExit(message)


def index_rows(release):
    """INDEX.md's table: the cells of each row, by the file it names."""
    with open(os.path.join(release, "INDEX.md"), encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if line.startswith("| `")]
    rows = {}
    for line in lines:
        # The last cell may hold a "|" of its own (a Depends alternative).
        name, for_, linked, needs = (cell.strip() for cell in line[1:-1].split("|", 3))
        rows[name.strip("`")] = (for_, linked, needs)
    return rows


def row_faults(release, name, row):
    """What is wrong in the row of the file name, read from the program it holds."""
    for_, linked, needs = row
    path = os.path.join(release, name)
    wanted = []  # (what the row says, what it must say)
    if name.endswith(".deb"):
        deb = DebFile(path)
        control = deb.debcontrol()
        arch, mode, kernel, _ = program.elf_facts(deb.data.get_content("./usr/bin/temperatura"))
        wanted += [(for_, f"Debian, {arch}; `dpkg --print-architecture`: {control['Architecture']}"),
                   (linked, mode)]
        libc = [r["version"][1] for alternatives in PkgRelation.parse_relations(control["Depends"])
                for r in alternatives if r["name"] == "libc6" and r["version"] and r["version"][0] == ">="]
        needed = tuple(int(n) for n in libc[0].split("-")[0].split(".")[:2]) if libc else (0, 0)
        for number, glibc in DEBIAN_GLIBC.items():
            fits = glibc >= needed and control["Architecture"] in spdx.DEBIAN_ARCHITECTURES[number]
            if fits != (f"Debian {number} " in needs):
                return f"it says {needs!r}, but the package {'fits' if fits else 'does not fit'} Debian {number}"
        for said in (f"(Depends: {control['Depends']})", f"Linux {kernel} or later"):
            if said not in needs:
                return f"its needs {needs!r} do not say {said!r}"
    elif name.endswith(".tar.gz") and for_ == "the source":
        wanted.append((name, f"{read_source_folder(path)}.tar.gz"))
    elif name.endswith(".tar.gz"):
        with tarfile.open(path) as tar:
            member = next(m for m in tar.getmembers() if m.name.endswith("/temperatura"))
            arch, mode, kernel, glibc = program.elf_facts(tar.extractfile(member).read())
        wanted += [(for_, f"Linux, {arch}"), (linked, mode)]
        library = f"glibc {glibc} or later" if glibc else "no library"
        for said in (f"Linux {kernel} or later;", library):
            if said not in needs:
                return f"its needs {needs!r} do not say {said!r}"
    elif name.endswith(".zip"):
        with zipfile.ZipFile(path) as z:
            names = z.namelist()
            exe = [n for n in names if n.endswith(".exe")]
            wasm = [n for n in names if n.endswith("/temperatura.wasm")]
            if any(n.endswith("/index.html") for n in names):
                wanted.append((for_[:len(WEB)], WEB))
            elif exe:
                arch, windows, dlls = program.pe_facts(z.read(exe[0]))
                wanted.append((for_, f"Windows, {arch}"))
                wanted += [(needs[:len(windows)], windows)] + [(dll in needs and dll, dll) for dll in dlls]
            elif wasm:
                imports = program.wasm_imports(z.read(wasm[0]))
                said = f"it imports {len(imports)} functions of "
                wanted.append((said in needs and said, said))
            else:
                return "it holds neither a program nor a page"
    for said, must in wanted:
        if said != must:
            return f"it says {said!r} where the file says {must!r}"
    return None


def read_source_folder(path):
    """The one folder a source archive holds."""
    with tarfile.open(path) as tar:
        return tar.getmembers()[0].name.split("/")[0]


def check_index(release):
    """Every file to download has one row, and each row is what its file holds."""
    rows = index_rows(release)
    files = sorted(n for n in os.listdir(release) if n.endswith((".tar.gz", ".deb", ".zip")))
    if sorted(rows) != files:
        fail(f"INDEX.md has rows for {sorted(rows)}, but the release's files are {files}")
    for name in files:
        fault = row_faults(release, name, rows[name])
        if fault:
            fail(f"INDEX.md's row of {name} is wrong: {fault}")
    return f"INDEX.md: {len(files)} rows, each what its file holds"


def check_notices(label, text, build):
    """The notices name every package that owns a file the program's link
    map says it holds: on a line "Package: NAME VERSION", or in a Debian
    copyright file (a .deb's), anywhere as a word."""
    deb = text.startswith("Format: ")
    paths = spdx.linked(build)
    owners = spdx.owned(build, paths)
    for path in paths:
        owner = owners.get(path)
        if owner is None:
            fail(f"no package owns {path}, which the program holds: {label} cannot name it")
        name = re.escape(owner.split(":", 1)[0])
        if not re.search(rf"(?<![\w.+-]){name}(?![\w+-])" if deb else rf"^Package: {name}[: ]", text, flags=re.M):
            fail(f"{label} do not name {owner}, which owns {path}, which the program holds")


def shipped_notices(release, entry):
    """The notices an artifact ships: its THIRD-PARTY-NOTICES.txt, or a .deb's copyright file."""
    path = os.path.join(release, entry["file"])
    if entry["kind"] == "deb":
        return DebFile(path).data.get_content("./usr/share/doc/temperatura/copyright").decode()
    if entry["kind"] == "tar.gz":
        with tarfile.open(path) as tar:
            member = next(m for m in tar.getmembers() if m.name.endswith("/THIRD-PARTY-NOTICES.txt"))
            return tar.extractfile(member).read().decode()
    with zipfile.ZipFile(path) as z:
        return z.read(next(n for n in z.namelist() if n.endswith("/THIRD-PARTY-NOTICES.txt"))).decode()


def check_vex(release, made):
    """The VEX document, where the release has one: its products are the
    Linux artifacts, named with the SPDX document's package URLs, their
    subcomponents packages the SPDX document relates to them by STATIC_LINK,
    and no program holds what a justification says is absent."""
    found = [n for n in os.listdir(release) if n.endswith(".openvex.json")]
    if not found:
        return "no VEX document"
    with open(os.path.join(release, found[0]), encoding="utf-8") as f:
        document = json.load(f)
    with open(os.path.join(release, next(n for n in os.listdir(release) if n.endswith(".spdx"))),
              encoding="utf-8") as f:
        text = f.read()
    parts = spdx.elements(text)
    packages = {e["SPDXID"][0]: e for e in parts if "PackageName" in e}
    purl = {i: next((r.split(" purl ", 1)[1] for r in e.get("ExternalRef", []) if " purl " in r), None)
            for i, e in packages.items()}
    static = {}
    for a, kind, b in (r.split()[:3] for r in re.findall(r"^Relationship: (.*)$", text, flags=re.M)):
        if kind == "STATIC_LINK":
            static.setdefault(purl.get(a), set()).add(purl.get(b))
    linux = {purl[i] for i, e in packages.items()
             if e.get("PackageFileName", [""])[0].endswith((".deb", "-linux.tar.gz"))}
    for statement in document["statements"]:
        cve = statement["vulnerability"]["name"]
        products = {p["@id"]: {s["@id"] for s in p.get("subcomponents", [])} for p in statement["products"]}
        if set(products) != linux:
            fail(f"{found[0]}: {cve} is of {sorted(products)}, not the release's Linux artifacts {sorted(linux)}")
        for product, subcomponents in products.items():
            if not subcomponents or not subcomponents <= static.get(product, set()):
                fail(f"{found[0]}: {cve} gives {product} the subcomponents {sorted(subcomponents)}, "
                     "which the SPDX document does not relate to it by STATIC_LINK")
        if statement["status"] == "not_affected" and not statement.get("impact_statement"):
            fail(f"{found[0]}: {cve} is not_affected with no impact statement")
    maps = [m for e in made if e["kind"] in ("tar.gz", "deb") for m in spdx.maps(e["build"])[:1]]
    if vex.check(maps):
        fail(f"{found[0]}: a program holds what a justification says no program holds")
    return f"{found[0]}: {len(document['statements'])} statements, of the release's Linux artifacts"


def check_sums(release, excluded):
    """SHA256SUMS lists every file of the folder but those excluded, each with its SHA-256."""
    with open(os.path.join(release, "SHA256SUMS"), encoding="utf-8") as f:
        listed = dict(reversed(line.rstrip("\n").split("  ", 1)) for line in f)
    for path, actual in spdx.file_sums(release, excluded).items():
        if listed.pop(path, None) != actual:
            fail(f"SHA256SUMS does not list {path} with its SHA-256 {actual}")
    if listed:
        fail(f"SHA256SUMS lists {', '.join(sorted(listed))}, which the release does not hold")
    return "SHA256SUMS: every file with its SHA-256"


def check_documents(release, made, source):
    """Checks the release's documents as written, with the artifacts of the
    manifest's entries made and the source archive named source; returns a
    line for each document."""
    said = [check_index(release)]
    for e in made:
        check_notices(f"the notices of {e['file']}", shipped_notices(release, e), e["build"])
    said.append(f"the notices of {len(made)} artifacts name what their link maps hold")
    said.append(spdx.check(release, [(e["file"], e["build"]) for e in made], documents.CHECKS, source))
    said.append(check_vex(release, made))
    return said


def check_shipped(build, kinds):
    """This build's artifacts of the kinds given, checked as the release
    checks its own: each one's notices against its link map, and the SPDX
    document written of a folder that holds them alone. Returns their paths."""
    found = [manifest.find(build, kind) for kind in kinds]
    folder = tempfile.mkdtemp()
    try:
        for where, e in found:
            check_notices(f"the notices of {e['file']}", shipped_notices(where, e), e["build"])
            shutil.copy(os.path.join(where, e["file"]), folder)
        documents.write_spdx(folder, "check", components.build_value(build, "version"),
                             os.environ.get("SOURCE_DATE_EPOCH", "0"), [e for _, e in found])
        spdx.check(folder, [(e["file"], e["build"]) for _, e in found], documents.CHECKS)
    finally:
        shutil.rmtree(folder)
    return [os.path.join(where, e["file"]) for where, e in found]


def check_link_mode(build):
    """The program that the build's tar.gz ships is linked as docs/release.md's
    table says for its architecture, and holds parts of the C library and
    the compiler's runtime alone. Returns the tar.gz's path, the mode and the
    sources the program holds."""
    where, e = manifest.find(build, "tar.gz")
    with tarfile.open(os.path.join(where, e["file"])) as tar:
        member = next(m for m in tar.getmembers() if m.name.endswith("/temperatura"))
        mode = program.elf_facts(tar.extractfile(member).read())[1]
    arch = components.build_value(build, "arch")
    documented = documented_link_mode(arch)
    if mode != documented:
        fail(f"{e['file']}'s program is {mode}, by its ELF file; docs/release.md says {documented} for {arch}")
    # Parts of the C++ library (from_chars brings its exception support and
    # static initialisers) add a quarter to the memory a run takes
    # (bench/startup.sh).
    table = components.components(build)
    for c in table:
        if c["link"] == "STATIC_LINK" and not re.fullmatch(r"libc6-dev.*|libgcc-.*-dev.*", c["package"]):
            fail(f"{e['file']}'s program holds parts of {c['package']}")
    return [os.path.join(where, e["file"]), mode, " ".join(components.sources(table))]


def documented_link_mode(arch):
    """The first word of the link mode that docs/release.md's table gives for arch."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "release.md"),
              encoding="utf-8") as f:
        text = f.read()
    for artifacts, mode in zip(markdown.column(text, "artifact"), markdown.column(text, "link mode")):
        if arch in (a.strip() for a in artifacts.split(",")):
            return mode.split()[0].rstrip(",")
    fail(f"docs/release.md's table of link modes has no row for {arch}")


def main(argv):
    if len(argv) >= 4 and argv[1] == "shipped":
        print("\n".join(check_shipped(argv[2], argv[3:])))
    elif len(argv) == 3 and argv[1] == "linkmode":
        print("\n".join(check_link_mode(argv[2])))
    elif len(argv) == 4 and argv[1] == "release":
        print(spdx.check(argv[2], [], documents.CHECKS, argv[3]), check_sums(argv[2], documents.CHECKS), sep="\n")
    else:
        sys.exit(__doc__[__doc__.index("Usage:"):])


if __name__ == "__main__":
    main(sys.argv)
