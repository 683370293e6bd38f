#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The temperatura authors
# SPDX-License-Identifier: MIT
"""Makes the release from the committed tree, in this order: every target
built from it; the source archive, named by the version the builds record;
the sources of every C library linked
in (sources/); each target's artifacts (packaging/package.py), its Linux
program's .deb by dpkg-buildpackage from debian/; BUILDINFO, the VEX
document, the apt repository's lists of the .debs (packaging/repository.sh),
INDEX.md and the release notes, the SPDX document, SHA256SUMS over every
file of the release, and the signatures. Then it checks what it wrote
(packaging/checks/written.py): the documents, each target's suite under
its emulator on the release's artifacts, and last SHA256SUMS against the
folder.

A failure stops the release. Two runs on the same commit write the same
bytes, from any path and at any time. The release is made in a folder
beside OUTDIR and renamed to OUTDIR only once whole, so a failed run
leaves the last release as it was, and no part of a new one.

Usage: python3 packaging/release.py [--no-tests] [--no-sources] [--sign KEY] [OUTDIR [PRESET...]]
  OUTDIR is dist/ by default, and is the release's alone: a new release
  takes its place whole. The presets are those that set
  TEMPERATURA_SHIPPED; one that this machine cannot ship (its Debian
  release has no packages for the architecture) is left out, with a line
  that says why. It installs nothing: tools/all.sh installs what every
  preset needs.
  --sign KEY signs SHA256SUMS with that OpenPGP key (packaging/sign.sh);
  without it the release says it is unsigned.
  --no-tests and --no-sources skip the suites and the sources' download,
  for the suite's own checks of the release, which must not hang on a
  mirror; a sysroot not yet in this machine's cache is still fetched.
       python3 packaging/release.py --artifacts BUILD_DIR
  Makes a build's artifacts, as a release makes them, into BUILD_DIR/artifacts
  (its .deb in a copy of the tree, BUILD_DIR/debian), with their manifest,
  BUILD_DIR/artifacts.json (packaging/manifest.py), for the checks of its
  suite; inside a release (TEMPERATURA_MANIFEST names the release's
  manifest) it makes none, and the checks take the release's own.
"""
import collections
import datetime
import hashlib
import importlib.util
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile

# Another python3 than Debian's lacks the modules of Debian's python3-*
# packages that the release reads its files with.
LACKING = [m for m in ("debian", "elftools", "pefile") if importlib.util.find_spec(m) is None]
if LACKING:
    sys.exit(f"{sys.executable} lacks {', '.join(LACKING)} of Debian's python3 modules: "
             "run the release with Debian's own, /usr/bin/python3")
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [os.path.join(HERE, "..", "tools"), os.path.join(HERE, "checks")]
import build as facts  # noqa: E402
import components  # noqa: E402
import documents  # noqa: E402
import manifest  # noqa: E402
import markdown  # noqa: E402
import mirror  # noqa: E402
import package  # noqa: E402
import written  # noqa: E402

ROOT = package.ROOT


def say(text):
    print(f"== {text}", file=sys.stderr, flush=True)


def source_date_epoch(source):
    """The time every file of a release carries: the last commit's, or
    outside git the day of the newest release that CHANGELOG.md lists."""
    done = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True, text=True)
    if done.returncode == 0 and done.stdout.strip():
        return int(done.stdout)
    with open(os.path.join(source, "CHANGELOG.md"), encoding="utf-8") as f:
        _, day, _ = markdown.releases(f.read())[0]
    return int(datetime.datetime.fromisoformat(day).replace(tzinfo=datetime.timezone.utc).timestamp())


def artifacts_of_build(build):
    """The suite's artifacts of a build: made once, into BUILD/artifacts,
    the .deb in a copy of the tree of this build's own (BUILD/debian),
    beside which dpkg-buildpackage writes its files."""
    if os.environ.get("TEMPERATURA_MANIFEST"):
        print(f"the release's own artifacts, as {os.environ['TEMPERATURA_MANIFEST']} lists them")
        return
    build = os.path.realpath(build)
    out = os.path.join(build, "artifacts")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    os.environ.setdefault("SOURCE_DATE_EPOCH", str(source_date_epoch(ROOT)))
    debian = None
    if facts.build_value(build, "deb"):
        tree = os.path.join(build, "debian", "temperatura")
        shutil.rmtree(os.path.dirname(tree), ignore_errors=True)
        # The source as it is, without git's store, the releases and the builds, this one among them.
        shutil.copytree(ROOT, tree, symlinks=True, ignore=lambda folder, names: [
            n for n in names if folder == ROOT and (n in (".git", "build", "dist") or
                                                    build.startswith(os.path.join(folder, n) + os.sep))])
        debian = package.deb(tree, os.path.basename(build), facts.build_value(build, "arch"), out)
    made = package.make(build, out, int(os.environ["SOURCE_DATE_EPOCH"]), debian)
    manifest.write(os.path.join(build, "artifacts.json"), out, made)
    for entry in made:
        print(os.path.join(out, entry["file"]))


def installed_or_stop(packages):
    """Stops, naming the apt-get line that installs them, where any of the
    Debian packages is not installed: a release installs nothing."""
    found = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${db:Status-Abbrev}\n", *packages],
                           capture_output=True, text=True).stdout.split("\n")
    have = {line.split()[0] for line in found if line.endswith(" ii ")}
    lacking = [p for p in packages if p not in have]
    if lacking:
        sudo = "" if os.geteuid() == 0 else "sudo "
        sys.exit(f"not installed: {' '.join(lacking)}; install them with:\n  {sudo}apt-get install {' '.join(lacking)}")


def sha256sums(release, made):
    """SHA256SUMS over every file of the release, sources/ included, but
    those that check it; an artifact that is not what the manifest says was
    made (made: its entries) stops the release."""
    names = documents.release_files(release, documents.CHECKS)
    made = {e["file"]: e["sha256"] for e in made}
    with open(os.path.join(release, "SHA256SUMS"), "w", encoding="utf-8") as out:
        for name in names:
            with open(os.path.join(release, name), "rb") as f:
                sha256 = hashlib.sha256(f.read()).hexdigest()
            if made.get(name, sha256) != sha256:
                sys.exit(f"{name} changed after it was made: the manifest gives it the SHA-256 {made[name]}")
            out.write(f"{sha256}  {name}\n")


# What a run was asked for, and the commit a release is made of.
Options = collections.namedtuple("Options", "tests sources key")
Commit = collections.namedtuple("Commit", "commit epoch")


def release(out, chosen, options):
    """Makes the release of the presets chosen (by default those shipped) in
    OUT, whole or not at all."""
    tests, sources, key = options
    # A key that cannot sign stops the release before it builds anything.
    if key and subprocess.run(["gpg", "--batch", "--list-secret-keys", key], capture_output=True).returncode:
        sys.exit(f"gpg has no secret key {key} to sign with")
    installed_or_stop(["python3", "dpkg-dev", "debhelper", "apt-utils"])
    if not chosen:
        import presets
        chosen = presets.shipped()
    if tests:
        needed = subprocess.run(["bash", os.path.join(ROOT, "tools", "packages.sh"), "--no-lint", *chosen], check=True,
                                capture_output=True, text=True).stdout.split()
        installed_or_stop(needed)
    out = os.path.abspath(out)
    commit = subprocess.run(["git", "-C", ROOT, "rev-parse", "HEAD"], capture_output=True, text=True,
                            check=True).stdout.strip()
    epoch = source_date_epoch(ROOT)
    os.environ["SOURCE_DATE_EPOCH"] = str(epoch)

    # The release is written beside OUTDIR, on its file system, so that
    # moving it into place is a rename.
    os.makedirs(os.path.dirname(out), exist_ok=True)
    staging = os.path.join(os.path.dirname(out), f".{os.path.basename(out)}.new.{os.getpid()}")
    work = tempfile.mkdtemp()
    try:
        os.mkdir(staging)
        make(staging, work, Commit(commit, epoch), chosen, options)
        old = staging + ".old"
        if os.path.exists(out):
            os.rename(out, old)
        os.rename(staging, out)
        shutil.rmtree(old, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(staging, ignore_errors=True)
    say(out)
    for name in sorted(os.listdir(out), key=os.fsencode):
        if os.path.isfile(os.path.join(out, name)):
            print(os.path.getsize(os.path.join(out, name)), name)
    if sources:
        size = sum(os.path.getsize(os.path.join(folder, f)) for folder, _, files in
                   os.walk(os.path.join(out, "sources")) for f in files)
        print(f"sources/: {size / 2**20:.1f} MiB", file=sys.stderr)


def make(staging, work, of, chosen, options):
    """Writes the release of the presets chosen into the folder staging, with
    work for its builds: of is the commit it is made of, options what the
    run was asked for."""
    commit, epoch = of
    tests, sources, key = options

    def git_archive(prefix):
        return subprocess.run(["git", "-C", ROOT, "archive", "--format=tar", f"--prefix={prefix}/", "HEAD"],
                              capture_output=True, check=True).stdout

    # The builds are made in the commit's tree, whatever its folder's name
    # (the same bytes from any path); the source archive's folder is named
    # by the version, which the first build's record gives.
    with tarfile.open(fileobj=io.BytesIO(git_archive("src"))) as t:
        t.extractall(work)
    src = os.path.join(work, "src")

    # Without the tests, the test strides a preset sets are unused.
    builds = []
    for preset in chosen:
        build = os.path.join(src, "build", preset)
        facts.run(["cmake", "--preset", preset, "--no-warn-unused-cli",
                     f"-DBUILD_TESTING={'ON' if tests else 'OFF'}"], cwd=src)
        left_out = facts.build_value(build, "not_shipped")
        if left_out:
            say(f"{preset}: left out of this release: {left_out}")
            continue
        say(f"{preset}: build")
        facts.run(["cmake", "--build", build])
        builds.append((preset, build))
    version = facts.build_value(os.path.join(src, "build", chosen[0]), "version")
    archive, folder = package.release_file(version, ".tar.gz"), package.release_file(version, "")
    say(f"source: {archive}")
    with open(os.path.join(staging, archive), "wb") as f:
        f.write(package.gzip_bytes(git_archive(folder)))
    # A source that cannot be had stops the release before the long
    # emulated suites run.
    if sources:
        wanted = sorted({s for _, b in builds for s in components.sources(components.components(b))})
        mirror.sources(os.path.join(staging, "sources"), wanted)

    # Each target's artifacts, listed in the release's manifest as they are
    # made, for the documents and for the checks of what users install.
    made = []
    listed = os.path.join(work, "artifacts.json")
    for preset, build in builds:
        debian = None
        if facts.build_value(build, "deb"):
            say(f"{preset}: Debian package")
            debian = package.deb(src, preset, facts.build_value(build, "arch"), staging)
        made += package.make(build, staging, epoch, debian)
    manifest.write(listed, staging, made)
    every = list(dict.fromkeys(e["build"] for e in made))

    documents.write_buildinfo(staging, commit, version, epoch, src, every)
    # The CVEs that a later glibc of this Debian release fixes, from its own
    # changelog, each with the maintainers' word on the programs that hold
    # the point release's (packaging/vex.py).
    # The glibc the programs hold is the one whose source the release ships,
    # as the builds' tables say.
    shipped = sorted({s.partition("=")[2] for s in wanted}) if sources else []
    if len(shipped) > 1:
        sys.exit(f"the programs hold more than one glibc: {', '.join(shipped)}")
    if shipped:
        import vex  # only a release with the sources has the later glibc's changelog it reads
        changelog = os.path.join(work, "glibc-changelog")
        later = mirror.later_glibc(changelog)
        say(f"VEX: the CVEs that glibc {later} fixes")
        vex.write(staging, version, epoch, changelog, shipped[0], made)
    elif sources:
        say("no VEX document: no program holds glibc's members")
    else:
        say("no VEX document: --no-sources fetches nothing, the later glibc's changelog included")
    # The index says which file fits which machine, read from the files,
    # and how to check a download, where it is signed; the SPDX document
    # describes every file but itself and those that check the release.
    # The .debs, where they are, make the folder an apt repository too.
    archs = run_out(["bash", os.path.join(src, "packaging", "repository.sh"), staging]).split()
    if archs:
        say(f"apt repository: {' '.join(archs)}" + ("" if key else "; unsigned, as the release is"))
    documents.write_index(staging, version, os.path.join(src, "CHANGELOG.md"), bool(key), made)
    documents.write_spdx(staging, commit, version, epoch, made)
    sha256sums(staging, made)
    if key:
        say(f"SHA256SUMS{' and the apt repository' if archs else ''} signed by {run_out(['bash', os.path.join(src, 'packaging', 'sign.sh'), staging, key])}")
    else:
        say("SHA256SUMS is not signed: --sign KEY signs it")
    # Its modes are the release's own, not the umask's: every folder 0755
    # and every file 0644, as the packages' own contents are.
    for folder, _, files in os.walk(staging):
        os.chmod(folder, 0o755)
        for name in files:
            os.chmod(os.path.join(folder, name), 0o644)

    # Every file written, the checks read them: the documents first, then
    # each target's suite, whose checks of what users install take the
    # release's artifacts, and last the checksums, over the folder as the
    # suites left it.
    for line in written.check_documents(staging, made, archive):
        say(f"checked: {line}")
    checks_env = dict(os.environ, TEMPERATURA_MANIFEST=listed)
    for preset, _ in builds if tests else []:
        say(f"{preset}: test")
        subprocess.run(["ctest", "--preset", preset, "-j", str(len(os.sched_getaffinity(0)))], cwd=src,
                       check=True, stdout=sys.stderr, env=checks_env)
    # The suites ran in the source archive, outside git, which so passes its
    # own suite, and where the check of what a release makes from a commit
    # is skipped: that it is the same bytes from another path. It runs
    # here, on the commit this release is made from, against this release's
    # own artifacts.
    if tests:
        say("this commit's release once more, from another path")
        subprocess.run(["bash", os.path.join(ROOT, "packaging", "checks", "reproducible.sh"),
                        os.path.join(src, "build", "release")], check=True, stdout=sys.stderr, env=checks_env)
    say(f"checked: {written.check_sums(staging, documents.CHECKS)}")


def run_out(command):
    """The standard output of command, which must succeed; its errors show."""
    return subprocess.run(command, stdout=subprocess.PIPE, text=True, check=True).stdout.strip()


def main(argv):
    args = argv[1:]
    if args[:1] == ["--artifacts"] and len(args) == 2:
        artifacts_of_build(args[1])
        return
    tests, sources, key = True, True, None
    while args and args[0].startswith("--"):
        option = args.pop(0)
        if option == "--no-tests":
            tests = False
        elif option == "--no-sources":
            sources = False
        elif option == "--sign" and args:
            key = args.pop(0)
        else:
            sys.exit(f"unknown option {option}\n" + __doc__[__doc__.index("Usage:"):])
    release(args[0] if args else os.path.join(ROOT, "dist"), args[1:], Options(tests, sources, key))


if __name__ == "__main__":
    try:
        main(sys.argv)
    except subprocess.CalledProcessError as e:
        sys.exit(f"{' '.join(map(str, e.cmd))} ended with status {e.returncode}")
