#!/usr/bin/env python3
"""Checks of what ios/build makes.

usage: check.py load-commands|footprint|exports|stubs|packages|reproducible|repository|release|
                sources|depiction|page|landing|shipped|probe <out-dir> <libTovalin.so>
"""
import glob
import hashlib
import html
import http.server
import io
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import threading

# Its modules are read from the source tree, which gets no compiled copies.
sys.dont_write_bytecode = True
import browser  # noqa: E402
import looks  # noqa: E402
import sileo  # noqa: E402
from scratch import ScratchApt, ThrowawayKey, fingerprints, verified  # noqa: E402

SKIP = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

RUN_PATHS = ["/var/jb/Library/Frameworks", "/var/jb/usr/lib",
             "@loader_path/.jbroot/Library/Frameworks", "@loader_path/.jbroot/usr/lib"]
DYLIBS = {  # path in the output directory: its run paths
    "Tovalin.dylib": RUN_PATHS,
    "rootful/Tovalin.dylib": RUN_PATHS + ["/Library/Frameworks"],
}
LIBRARIES = ["/usr/lib/libobjc.A.dylib", "/usr/lib/libSystem.B.dylib", "/usr/lib/libc++.1.dylib",
             "@rpath/CydiaSubstrate.framework/CydiaSubstrate"]
EXPORTS = {"timer", "autoDisableTimer", "verticalDown", "scrollSpeedType", "autoDisableMinutes",
           "_Z17topViewControllerv", "_Z14openSimpleMenuv"}
# What GNU ld adds to every shared object's dynamic symbols.
GNU_LD_MARKERS = {"__bss_start", "_edata", "_end"}
# AddressSanitizer gives each exported global an exported ODR indicator named
# after it: GCC as __odr_asan.<global>, clang (when asked) as __odr_asan_gen_<global>.
ODR_INDICATOR_PREFIXES = ("__odr_asan.", "__odr_asan_gen_")
# Imported by the linker's own lazy-binding helper, not by any object.
LINKER_IMPORTS = {"dyld_stub_binder"}

PACKAGE = "com.tovalin.tweak"
PACKAGES = [  # architecture, firmware, jailbreak root in the archive, dylib
    ("iphoneos-arm64", "15.0", "./var/jb/", "Tovalin.dylib"),
    ("iphoneos-arm64e", "15.0", "./", "Tovalin.dylib"),
    ("iphoneos-arm", "14.0", "./", "rootful/Tovalin.dylib"),
]
FILTER = b'{ Filter = { Bundles = ( "com.apple.UIKit" ); }; }\n'
# Where a package puts the dylib and its filter, and the licence, under the
# jailbreak's root.
DYNAMIC_LIBRARIES = "Library/MobileSubstrate/DynamicLibraries/"
COPYRIGHT = f"usr/share/doc/{PACKAGE}/copyright"
# The dylib is mapped into every UIKit process: two pages of code, one of
# data, its link-edit information and signature.
MOST_BYTES = 70_000
SEGMENT_PAGE = 16384
LOAD_COMMANDS = ("LC_LOAD_DYLIB", "LC_LOAD_WEAK_DYLIB", "LC_REEXPORT_DYLIB", "LC_LAZY_LOAD_DYLIB",
                 "LC_LOAD_UPWARD_DYLIB")

failures = []


class Skip(Exception):
    """What a check needs and does not have here."""


def check(condition, message):
    if not condition:
        failures.append(message)


def few(names, limit=8):
    names = sorted(names)
    return ", ".join(names[:limit]) + (f" and {len(names) - limit} more" if len(names) > limit else "")


def run(*command):
    return subprocess.run(command, check=True, capture_output=True).stdout


def symbols(*command):
    """The names listed by an llvm-nm run on one file."""
    lines = run(*command).decode().splitlines()
    return {line.split()[-1] for line in lines if line.strip() and not line.endswith(":")}


def load_commands(path):
    """(cmd, {field: value}, [(section, size, address)]) for each load command, from llvm-otool."""
    commands = []
    for line in run("llvm-otool-14", "-l", path).decode().splitlines():
        words = line.split()
        if not words or words[0] == "Load" or len(words) < 2:
            continue
        if words[0] == "cmd":
            commands.append((words[1], {}, []))
        elif words[0] == "sectname":
            commands[-1][2].append([words[1], 0, 0])
        elif words[0] in ("size", "addr") and commands[-1][2]:
            commands[-1][2][-1][1 if words[0] == "size" else 2] = int(words[1], 16)
        elif commands:
            commands[-1][1].setdefault(words[0], words[1])
    return commands


def signature_problem(path):
    """Why the ad-hoc signature does not cover the file as it is, or None."""
    data = open(path, "rb").read()
    ncmds = struct.unpack_from("<I", data, 16)[0]
    offset, where = 32, None
    for _ in range(ncmds):
        cmd, size = struct.unpack_from("<II", data, offset)
        if cmd == 0x1d:  # LC_CODE_SIGNATURE
            where = struct.unpack_from("<II", data, offset + 8)
        offset += size
    if where is None:
        return "no LC_CODE_SIGNATURE"
    start, length = where
    if start + length != len(data):
        return "the signature is not at the end of the file"
    blob = data[start:start + length]
    magic, _, count = struct.unpack_from(">III", blob)
    if magic != 0xfade0cc0:
        return "no embedded signature blob"
    for index in range(count):
        _, at = struct.unpack_from(">II", blob, 12 + 8 * index)
        if struct.unpack_from(">I", blob, at)[0] != 0xfade0c02:
            continue
        (flags, hashes, _, _, slots, limit, hash_size, hash_type, _,
         page_shift) = struct.unpack_from(">IIIIIIBBBB", blob, at + 12)
        if not flags & 0x2:
            return "the code directory is not ad-hoc"
        if hash_type != 2 or limit != start:
            return "the code directory does not hash the file up to its signature"
        page = 1 << page_shift
        for slot in range(slots):
            stored = blob[at + hashes + slot * hash_size:at + hashes + (slot + 1) * hash_size]
            if hashlib.sha256(data[slot * page:min((slot + 1) * page, limit)]).digest() != stored:
                return f"page {slot} changed after signing"
        if slots * page < limit:
            return "the code directory leaves the end of the file unhashed"
        return None
    return "no code directory"


def check_linkage(path, name, libraries, run_paths):
    """The dylib at `path` is named @rpath/<its file name>, loads `libraries`,
    searches `run_paths` in their order and carries a valid signature; answers
    its load commands."""
    commands = load_commands(path)
    ids = [fields.get("name") for kind, fields, _ in commands if kind == "LC_ID_DYLIB"]
    check(ids == ["@rpath/" + os.path.basename(name)], f"{name}: LC_ID_DYLIB {ids}")
    loaded = [fields["name"] for kind, fields, _ in commands if kind in LOAD_COMMANDS]
    check(sorted(loaded) == sorted(libraries), f"{name}: loads {loaded}")
    paths = [fields.get("path") for kind, fields, _ in commands if kind == "LC_RPATH"]
    check(paths == run_paths, f"{name}: run paths {paths}")
    problem = signature_problem(path)
    check(problem is None, f"{name}: {problem}")
    return commands


def check_load_commands(out, _):
    for name, run_paths in DYLIBS.items():
        path = os.path.join(out, name)
        header = run("llvm-otool-14", "-hv", path).decode().splitlines()[-1].split()
        check(header[1:2] == ["ARM64"] and "DYLIB" in header, f"{name}: header {header}")
        commands = check_linkage(path, name, LIBRARIES, run_paths)
        builds = [fields for kind, fields, _ in commands if kind == "LC_BUILD_VERSION"]
        check([(b.get("platform"), b.get("minos")) for b in builds] == [("ios", "14.0")],
              f"{name}: LC_BUILD_VERSION {builds}")
        initializers = [size for _, _, sections in commands for section, size, _ in sections
                        if section == "__mod_init_func"]
        check(initializers and initializers[0] >= 8, f"{name}: __mod_init_func {initializers}")
        signatures = [kind for kind, *_ in commands if kind == "LC_CODE_SIGNATURE"]
        check(len(signatures) == 1, f"{name}: no LC_CODE_SIGNATURE")


def local_symbols(path):
    """The names llvm-nm lists as local (a lower-case type) or as debugging entries."""
    names = []
    for line in run("llvm-nm-14", "-a", path).decode().splitlines():
        words = line.split()
        if len(words) >= 2 and (words[-2].islower() or words[-2] == "-"):
            names.append(words[-1])
    return names


def fixup_pages(path):
    """The pages dyld writes when it loads the file: those of every rebase, bind
    and lazy bind, as llvm-objdump lists them."""
    pages = set()
    listing = run("llvm-objdump-14", "--macho", "--rebase", "--bind", "--lazy-bind", "--weak-bind", path)
    for line in listing.decode().splitlines():
        words = line.split()
        if len(words) >= 3 and words[0].startswith("__") and words[2].startswith("0x"):
            pages.add(int(words[2], 16) // SEGMENT_PAGE)
    return pages


def check_footprint(out, _):
    for name in DYLIBS:
        path = os.path.join(out, name)
        size = os.path.getsize(path)
        check(size <= MOST_BYTES, f"{name}: {size:,} B, more than {MOST_BYTES:,}")
        local = local_symbols(path)
        check(not local, f"{name}: {len(local)} local symbols [{few(local)}]")
        commands = load_commands(path)
        counts = [fields.get("nlocalsym") for kind, fields, _ in commands if kind == "LC_DYSYMTAB"]
        check(counts == ["0"], f"{name}: LC_DYSYMTAB counts {counts} local symbols")

        writable = set()
        for kind, fields, sections in commands:
            if kind != "LC_SEGMENT_64" or not int(fields["vmsize"], 16):
                continue
            start, length = int(fields["vmaddr"], 16), int(fields["vmsize"], 16)
            pages = range(start // SEGMENT_PAGE, -(-(start + length) // SEGMENT_PAGE))
            if int(fields["initprot"], 16) & 2:
                writable |= set(pages)
            if not sections:
                continue  # the link-edit information: every byte of it is read
            for page in pages:
                begin, end = page * SEGMENT_PAGE, (page + 1) * SEGMENT_PAGE
                check(any(size and address < end and address + size > begin
                          for _, size, address in sections),
                      f"{name}: the page at {begin:#x} of {fields['segname']} holds only headers "
                      f"or padding")
        written = fixup_pages(path)
        check(written <= writable and len(writable) <= 1,
              f"{name}: its data takes pages {sorted(writable)}, its fixups write {sorted(written)}: "
              f"loading it should write one page")


def instrumentation(names):
    """The symbols among `names` that sanitizer instrumentation added: an ODR
    indicator counts only beside the global it is named after."""
    return {name for name in names for prefix in ODR_INDICATOR_PREFIXES
            if name.startswith(prefix) and name[len(prefix):] in names}


def check_exports(out, shared_object):
    exported = symbols("llvm-nm-14", "-D", "--defined-only", "--extern-only", shared_object) - GNU_LD_MARKERS
    expected = exported - instrumentation(exported)
    check(expected == EXPORTS, f"libTovalin.so: extra exports [{few(expected - EXPORTS)}], "
                               f"missing [{few(EXPORTS - expected)}]")
    for name in DYLIBS:
        exported = symbols("llvm-nm-14", "-gU", os.path.join(out, name))
        bare = {symbol[1:] for symbol in exported if symbol.startswith("_")}
        check(len(bare) == len(exported) and bare == expected,
              f"{name}: exports [{few(exported - {'_' + e for e in expected})}] that libTovalin.so "
              f"does not, lacks [{few(expected - bare)}]")


def check_stub_listing(folder, stubs, whose):
    """The stubs list together what the objects in <folder> import, each name
    in one stub, and nothing else but the linker's own imports; answers the
    names they list."""
    objects = sorted(glob.glob(os.path.join(folder, "*.o")))
    check(objects, f"no objects in {os.path.basename(folder)}/")
    undefined, defined = set(), set()
    for obj in objects:
        undefined |= symbols("llvm-nm-14", "-u", "-j", obj)
        defined |= symbols("llvm-nm-14", "-g", "--defined-only", "-j", obj)
    imports = undefined - defined
    listed = set()
    for stub in stubs:
        shown = os.path.relpath(stub, ROOT)
        names = symbols("llvm-nm-14", "-j", stub)
        check(not names & listed, f"{shown} repeats [{few(names & listed)}] from another stub")
        listed |= names
        extra = names - imports - LINKER_IMPORTS
        check(not extra, f"{shown} lists [{few(extra)}], which no object of {whose} imports")
    check(not imports - listed, f"no stub of {whose} provides [{few(imports - listed)}]")
    return listed


def check_stubs(out, _):
    listed = check_stub_listing(os.path.join(out, "obj"), sorted(glob.glob(os.path.join(ROOT, "ios", "*.tbd"))),
                                "Tovalin")

    bindings = run("llvm-objdump-14", "--macho", "--bind", "--lazy-bind",
                   os.path.join(out, "Tovalin.dylib")).decode().split()
    for name in LINKER_IMPORTS:
        check((name in listed) == (name in bindings),
              f"{name}: listed {name in listed}, bound by the dylib {name in bindings}")


def control_fields(text):
    """The fields of a control stanza: {name: value}, continuation lines kept."""
    fields, name = {}, None
    for line in text.splitlines():
        if line[:1] in (" ", "\t") and name:
            fields[name] += "\n" + line
        elif ":" in line:
            name, value = line.split(":", 1)
            fields[name] = value.strip()
    return fields


def listing(deb):
    """[mode, owner, size, date, time, path] of each entry of a package's data."""
    return [line.split(None, 5) for line in run("dpkg-deb", "-c", deb).decode().splitlines()]


def installed_entries(deb):
    return [(path, None if mode.startswith("d") else int(size))
            for mode, _, size, _, _, path in listing(deb) if path != "./"]


def contents_problem(deb, files):
    """Why the package's data is not `files` ({path: mode}) and the folders
    that hold them, each drwxr-xr-x; None when it is."""
    entries = set(files.items())
    for path in files:
        parts = path.split("/")[:-1]
        entries |= {("/".join(parts[:n]) + "/", "drwxr-xr-x") for n in range(1, len(parts) + 1)}
    found = [(path, mode) for mode, _, _, _, _, path in listing(deb)]
    return None if set(found) == entries else f"contents {found}"


def relations(depends):
    """Depends as {package: constraint}, e.g. {"firmware": ">= 15.0"}."""
    parsed = {}
    for relation in depends.split(","):
        match = re.fullmatch(r"\s*([a-z0-9][a-z0-9+.-]*)\s*(?:\((.*)\))?\s*", relation)
        if not match:
            return None
        parsed[match.group(1)] = " ".join((match.group(2) or "").split())
    return parsed


def field_problems(fields, architecture, firmware, payload, package=PACKAGE, name="Tovalin"):
    """What is wrong with a package's control fields; `payload` lists the
    (path, size) of every entry the package installs, size None for a folder."""
    problems = []
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    for field, value in {"Package": package, "Name": name, "Version": version,
                         "Architecture": architecture, "Section": "Tweaks"}.items():
        if fields.get(field) != value:
            problems.append(f"{field}: {fields.get(field)!r}, expected {value!r}")
    for field in ("Maintainer", "Author"):
        if not re.fullmatch(r"[^<>@\n]*\S <[^<>@\s]+@[^<>@\s]+\.[^<>@\s]+>", fields.get(field, "")):
            problems.append(f"{field}: {fields.get(field)!r} is not \"name <address>\"")
    needed = {"mobilesubstrate": ">= 0.9.5000", "firmware": f">= {firmware}"}
    depends = relations(fields.get("Depends", ""))
    if depends is None or any(depends.get(name) != constraint for name, constraint in needed.items()):
        problems.append(f"Depends: {fields.get('Depends')!r} lacks {needed}")
    least = sum(-(-size // 1024) if size is not None else 0 for _, size in payload)
    size = fields.get("Installed-Size", "")
    if not size.isdigit() or not least <= int(size) <= least + len(payload):
        problems.append(f"Installed-Size: {size!r}, the files take {least} KiB in {len(payload)} entries")
    short, _, long = fields.get("Description", "").partition("\n")
    if not short or len(short) >= 80 or not long.strip(" .\n"):
        problems.append(f"Description: needs a short part under 80 characters and a long part: "
                        f"{fields.get('Description')!r}")
    elif not short[0].isupper():
        problems.append(f"Description: the synopsis {short!r} does not start with a capital letter")
    for field, value in fields.items():
        if not value or re.search(r"@[A-Z_]+@", value):
            problems.append(f"{field}: {value!r} was never filled in")
    return problems


def check_packages(out, _):
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    debs = {f"{PACKAGE}_{version}_{architecture}.deb" for architecture, *_ in PACKAGES}
    found = {os.path.basename(path) for path in glob.glob(os.path.join(out, "*.deb"))}
    check(found == debs, f"packages {sorted(found)}, expected {sorted(debs)}")

    for architecture, firmware, jailbreak_root, dylib in PACKAGES:
        deb = os.path.join(out, f"{PACKAGE}_{version}_{architecture}.deb")
        if not os.path.exists(deb):
            continue
        control = tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--ctrl-tarfile", deb)))
        members = sorted(name.rstrip("/") for name in control.getnames())
        check(members == [".", "./control"], f"{architecture}: control members {members}")

        directory = jailbreak_root + DYNAMIC_LIBRARIES
        files = {directory + "Tovalin.dylib": "-rwxr-xr-x", directory + "Tovalin.plist": "-rw-r--r--",
                 jailbreak_root + COPYRIGHT: "-rw-r--r--"}
        problem = contents_problem(deb, files)
        check(problem is None, f"{architecture}: {problem}")
        owners = {owner for _, owner, *_ in listing(deb)}
        check(owners == {"root/root"}, f"{architecture}: owners {owners}")

        fields = control_fields(run("dpkg-deb", "-f", deb).decode())
        for problem in field_problems(fields, architecture, firmware, installed_entries(deb)):
            check(False, f"{architecture}: {problem}")
        check(fields.get("Author") == DEFAULT_AUTHOR and "Homepage" not in fields,
              f"{architecture}: built with no settings, the Author is {fields.get('Author')!r} and the "
              f"Homepage {fields.get('Homepage')!r}, not {DEFAULT_AUTHOR!r} and none")

        data = tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--fsys-tarfile", deb)))
        check(data.extractfile(directory + "Tovalin.plist").read() == FILTER,
              f"{architecture}: the filter plist differs")
        licence = open(os.path.join(ROOT, "LICENSE"), "rb").read()
        check(data.extractfile(jailbreak_root + COPYRIGHT).read() == licence,
              f"{architecture}: {COPYRIGHT} is not the licence")


# ---- the probe: TovalinProbe.dylib and com.tovalin.probe ----

PROBE_PACKAGE = "com.tovalin.probe"
PROBE_DYLIBS = {"TovalinProbe.dylib": RUN_PATHS, "rootful/TovalinProbe.dylib": RUN_PATHS + ["/Library/Frameworks"]}
PROBE_LIBRARIES = LIBRARIES + ["/System/Library/Frameworks/Foundation.framework/Foundation",
                              "/System/Library/Frameworks/UIKit.framework/UIKit"]
PROBE_PACKAGES = [(architecture, firmware, root, "TovalinProbe.dylib" if dylib == "Tovalin.dylib"
                   else "rootful/TovalinProbe.dylib") for architecture, firmware, root, dylib in PACKAGES]


def probe_debs(version):
    return {f"{PROBE_PACKAGE}_{version}_{architecture}.deb" for architecture, *_ in PROBE_PACKAGES}


def check_probe(out, _):
    """The probe beside Tovalin: its dylibs (install name, libraries, run
    paths, signature, no exports), the stubs it links against, and its three
    packages, each carrying the tested dylib and its own filter, and each in
    the repository."""
    for name, run_paths in PROBE_DYLIBS.items():
        path = os.path.join(out, name)
        check(os.path.exists(path), f"no {name}")
        if not os.path.exists(path):
            continue
        check_linkage(path, name, PROBE_LIBRARIES, run_paths)
        exported = symbols("llvm-nm-14", "-gU", path)
        check(not exported, f"{name}: exports [{few(exported)}]")

    stubs = sorted(glob.glob(os.path.join(ROOT, "ios", "probe", "*.tbd"))) + \
        [os.path.join(ROOT, "ios", "CydiaSubstrate.tbd")]
    check_stub_listing(os.path.join(out, "probe-obj"), stubs, "the probe")

    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    found = {os.path.basename(p) for p in glob.glob(os.path.join(out, "probe", "*.deb"))}
    check(found == probe_debs(version), f"probe/ holds {sorted(found)}, expected {sorted(probe_debs(version))}")
    for architecture, firmware, jailbreak_root, dylib in PROBE_PACKAGES:
        deb = os.path.join(out, "probe", f"{PROBE_PACKAGE}_{version}_{architecture}.deb")
        if not os.path.exists(deb):
            continue
        directory = jailbreak_root + DYNAMIC_LIBRARIES
        copyright = jailbreak_root + f"usr/share/doc/{PROBE_PACKAGE}/copyright"
        files = {directory + "TovalinProbe.dylib": "-rwxr-xr-x", directory + "TovalinProbe.plist": "-rw-r--r--",
                 copyright: "-rw-r--r--"}
        problem = contents_problem(deb, files)
        check(problem is None, f"probe {architecture}: {problem}")
        fields = control_fields(run("dpkg-deb", "-f", deb).decode())
        for problem in field_problems(fields, architecture, firmware, installed_entries(deb),
                                      PROBE_PACKAGE, "Tovalin Probe"):
            check(False, f"probe {architecture}: {problem}")
        data = tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--fsys-tarfile", deb)))
        check(data.extractfile(directory + "TovalinProbe.plist").read() == FILTER,
              f"probe {architecture}: its filter is not Tovalin's")
        check(data.extractfile(directory + "TovalinProbe.dylib").read() ==
              open(os.path.join(out, dylib), "rb").read(),
              f"probe {architecture}: the package's dylib is not the tested {dylib}")
        in_repo = os.path.join(out, "repo", os.path.basename(deb))
        check(os.path.exists(in_repo) and same_bytes(in_repo, deb),
              f"probe {architecture}: not in the repository as built")


def check_shipped(out, _):
    """Each package carries, byte for byte, the dylib that the tests load."""
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    for architecture, _, jailbreak_root, dylib in PACKAGES:
        deb = os.path.join(out, f"{PACKAGE}_{version}_{architecture}.deb")
        check(os.path.exists(deb), f"{architecture}: no package {deb}")
        if not os.path.exists(deb):
            continue
        directory = jailbreak_root + DYNAMIC_LIBRARIES
        data = tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--fsys-tarfile", deb)))
        shipped = data.extractfile(directory + "Tovalin.dylib").read()
        tested = open(os.path.join(out, dylib), "rb").read()
        check(shipped == tested, f"{architecture}: the package's dylib is not the tested {dylib}")


def git(*arguments):
    return run("git", "-C", ROOT, *arguments).decode().strip()


def clone(commit, folder, file_time=None):
    """A clone of the repository at `commit`; with `file_time`, every file in it
    then carries that time."""
    run("git", "clone", "--quiet", "--no-checkout", ROOT, folder)
    run("git", "-C", folder, "-c", "advice.detachedHead=false", "checkout", "--quiet", commit)
    if file_time is not None:
        for directory, _, names in os.walk(folder):
            for entry in [directory] + [os.path.join(directory, n) for n in names]:
                os.utime(entry, (file_time, file_time), follow_symlinks=False)


def export(commit, folder):
    """The files of `commit` without git, as `git archive` gives them: each
    carrying the commit's time."""
    os.makedirs(folder)
    with tarfile.open(fileobj=io.BytesIO(run("git", "-C", ROOT, "archive", commit))) as archive:
        archive.extractall(folder)


class BuildFailed(Exception):
    """ios/build refused or failed."""


def build(source, out, *options, umask=0o022, zone="UTC", gnupg=None):
    """ios/build of `source` into `out` with `options`, in an environment of its
    own (with `gnupg`, the GnuPG home it signs from); what it printed."""
    env = {name: value for name, value in os.environ.items()
           if name not in ("SOURCE_DATE_EPOCH", "DEBFULLNAME", "DEBEMAIL", "GNUPGHOME") + SETTINGS}
    env.update(TZ=zone)
    if gnupg:
        env.update(GNUPGHOME=gnupg)
    result = subprocess.run([os.path.join(source, "ios", "build"), *options, out], env=env,
                            capture_output=True, preexec_fn=lambda: os.umask(umask))
    if result.returncode != 0:
        raise BuildFailed(f"ios/build {' '.join(options)} of {source} failed: "
                          f"{result.stderr.decode(errors='replace')}")
    return result.stdout.decode()


def repository_files(repo):
    """The paths of every file in a repository folder, relative to it."""
    return {os.path.relpath(os.path.join(folder, name), repo)
            for folder, _, names in os.walk(repo) for name in names}


def shipped_files(out):
    """{name: bytes} of the packages and the repository in a build's output."""
    names = [os.path.basename(p) for p in glob.glob(os.path.join(out, "*.deb"))]
    names += [os.path.join("repo", n) for n in repository_files(os.path.join(out, "repo"))]
    return {name: open(os.path.join(out, name), "rb").read() for name in names}


def archive_times(deb):
    """The times of the ar members of a .deb and of every entry of its two tarballs."""
    data = open(deb, "rb").read()
    times, at = [], 8  # after "!<arch>\n"
    while at + 60 <= len(data):
        header = data[at:at + 60]
        times.append(int(header[16:28]))
        at += 60 + int(header[48:58])
        at += at % 2
    for member in ("--ctrl-tarfile", "--fsys-tarfile"):
        with tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", member, deb))) as archive:
            times += [entry.mtime for entry in archive.getmembers()]
    return times


def check_reproducible(out, _):
    """The commit checked out here, built three times apart, gives the same packages
    and repository, its page and native depiction included, byte for byte, with
    every time in them the commit's: from two
    clones at paths of other lengths, with other umasks, time zones and file times,
    and from an export without git, which must fall back on its files' times."""
    if git("rev-parse", "--show-toplevel") != os.path.realpath(ROOT):
        raise Skip("the repository is not a git checkout")
    commit = git("rev-parse", "HEAD")
    when = int(git("log", "-1", "--format=%ct", commit))
    with tempfile.TemporaryDirectory(prefix="tovalin-reproducible-") as scratch:
        builds = {}
        for name, make, umask, zone in (
                ("a clone", lambda f: clone(commit, f), 0o022, "UTC"),
                ("a clone with old file times", lambda f: clone(commit, f, 1_000_000_000), 0o077,
                 "Asia/Kathmandu"),
                ("an export without git", lambda f: export(commit, f), 0o002, "America/St_Johns")):
            source = os.path.join(scratch, "source-" + "x" * (len(builds) * 7 + 1), "tovalin")
            make(source)
            try:
                build(source, os.path.join(scratch, f"out-{len(builds)}"), "--url", ADDRESS,
                      umask=umask, zone=zone)
            except BuildFailed as failure:
                raise Skip(str(failure))
            builds[name] = shipped_files(os.path.join(scratch, f"out-{len(builds)}"))
        (first, reference), *others = builds.items()
        for name, files in others:
            check(files.keys() == reference.keys(),
                  f"{name} made {sorted(files)}, {first} {sorted(reference)}")
            differing = [f for f in files.keys() & reference.keys() if files[f] != reference[f]]
            check(not differing, f"{name} and {first} differ in [{few(differing)}]")
        for deb in glob.glob(os.path.join(scratch, "out-0", "*.deb")):
            wrong = {t for t in archive_times(deb) if t != when}
            check(not wrong, f"{os.path.basename(deb)}: times {sorted(wrong)[:4]}, "
                             f"not the commit's {when}")


def changelog_versions():
    """The versions CHANGELOG.md has entries for, newest first."""
    return re.findall(r"^## +(\S+)", open(os.path.join(ROOT, "CHANGELOG.md")).read(), re.M)


def same_bytes(first, second):
    return open(first, "rb").read() == open(second, "rb").read()


def png_size(path):
    """(width, height) of a PNG file, or None when it is not one."""
    if not os.path.isfile(path):
        return None
    data = open(path, "rb").read(24)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def refusal_problem(options, words, gnupg=None):
    """Why ios/build with `options` was not refused as it should be: exit 2 with
    one line that says `words`, before making anything; or None."""
    with tempfile.TemporaryDirectory(prefix="tovalin-refused-") as scratch:
        out = os.path.join(scratch, "out")
        env = {k: v for k, v in os.environ.items() if k not in SETTINGS}
        if gnupg:
            env["GNUPGHOME"] = gnupg
        result = subprocess.run([os.path.join(ROOT, "ios", "build"), *options, out], env=env,
                                capture_output=True)
        said = result.stderr.decode(errors="replace")
        if result.returncode != 2 or len(said.splitlines()) != 1 or words not in said or os.path.exists(out):
            return f"ios/build {' '.join(options)}: exit {result.returncode}, said {said!r}"
    return None


def note_problems(said, signed, addressed):
    """What is wrong with what a build said it left out: one line each for
    no key and no address, and nothing about what it was given."""
    found = []
    for given, about in ((signed, "the repository is unsigned"), (addressed, "no address given")):
        lines = [line for line in said.splitlines() if line.startswith("note: " + about)]
        if len(lines) != (0 if given else 1):
            found.append(f"says {len(lines)} times that {about}: {said!r}")
    return found


# The repository's own files, besides the packages.
INDEXES = {"Packages", "Packages.xz", "Packages.bz2", "Release"}
PAGE = f"depictions/{PACKAGE}/"
# The phone's screens the demo pictures, light and dark, as the page shows them.
SCREENS = sorted(f"screens/{name.removesuffix('.svg')}.png"
                 for name in os.listdir(os.path.join(ROOT, "demo", "screens")) if name.endswith(".svg"))
PICTURES = {"CydiaIcon.png", PAGE + "icon.png", PAGE + "session.png"} | {PAGE + name for name in SCREENS}
PAGE_FILES = PICTURES | {"index.html", PAGE + "index.html"}
NATIVE_DEPICTION = PAGE + "depiction.json"
# What a signed build adds: the signatures of Release, and the public key.
SIGNATURE_FILES = {"InRelease", "Release.gpg", "tovalin.gpg", "tovalin.asc"}
# The control fields that point at the page, and the files they name.
PAGE_FIELDS = {"Depiction": PAGE + "index.html", "SileoDepiction": NATIVE_DEPICTION,
               "Icon": PAGE + "icon.png"}
# The address the checks' builds are served from, as given (without the closing slash).
ADDRESS = "http://repository.tovalin.invalid/tovalin"
# Where the checks' builds say the source is, where to report a problem, and who wrote it.
SOURCE = "https://source.tovalin.invalid/tovalin"
SUPPORT = "https://source.tovalin.invalid/tovalin/issues"
AUTHOR = "Check Author <author@tovalin.invalid>"
DEFAULT_AUTHOR = "Tovalin developers <developers@tovalin.invalid>"
# The build's settings from the environment, which a check's build never inherits.
SETTINGS = ("TOVALIN_SIGN_KEY", "TOVALIN_REPO_URL", "TOVALIN_SOURCE_URL", "TOVALIN_SUPPORT_URL", "TOVALIN_AUTHOR")


def check_built_repository(out):
    """The repository as it was last built: unsigned or signed, with or without
    an address, it holds what it should and agrees with itself."""
    repo = os.path.join(out, "repo")
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    debs = {f"{PACKAGE}_{version}_{architecture}.deb" for architecture, *_ in PACKAGES}
    found = repository_files(repo) if os.path.isdir(repo) else set()
    expected = debs | INDEXES | PAGE_FILES | probe_debs(version)
    signatures = found & SIGNATURE_FILES
    if signatures:
        expected |= SIGNATURE_FILES
    addressed = [deb for deb in debs if os.path.exists(os.path.join(repo, deb)) and
                 "SileoDepiction" in control_fields(run("dpkg-deb", "-f", os.path.join(repo, deb)).decode())]
    if addressed:
        expected.add(NATIVE_DEPICTION)
    check(found == expected, f"repo/ holds {sorted(found)}, expected {sorted(expected)}")
    check(len(addressed) in (0, len(debs)), f"only {sorted(addressed)} name the native depiction")
    if not found >= expected:
        return
    for deb in debs:
        check(same_bytes(os.path.join(repo, deb), os.path.join(out, deb)),
              f"repo/{deb} differs from the package beside the dylib")
    index = open(os.path.join(repo, "Packages"), "rb").read()
    for tool, suffix in (("xz", ".xz"), ("bzip2", ".bz2")):
        check(run(tool, "-dc", os.path.join(repo, "Packages" + suffix)) == index,
              f"Packages{suffix} does not unpack to Packages")
    if signatures:
        key = os.path.join(repo, "tovalin.gpg")
        release = open(os.path.join(repo, "Release"), "rb").read()
        check(verified(key, os.path.join(repo, "InRelease")) == release,
              "InRelease is not Release signed by the key beside it")
        check(verified(key, os.path.join(repo, "Release.gpg"), os.path.join(repo, "Release")) == release,
              "Release.gpg is not a signature of Release by the key beside it")


def check_signed_build(signed, plain, said, key):
    """A signed build is the unsigned one, byte for byte, with InRelease and
    Release.gpg signing its Release, and the public key, binary and armored."""
    repo, plain_repo = os.path.join(signed, "repo"), os.path.join(plain, "repo")
    files, plain_files = repository_files(repo), repository_files(plain_repo)
    check(files == plain_files | SIGNATURE_FILES,
          f"signed, the repository holds {sorted(files - plain_files)} beside the unsigned one's files")
    differing = [name for name in files & plain_files
                 if not same_bytes(os.path.join(repo, name), os.path.join(plain_repo, name))]
    check(not differing, f"signing changed [{few(differing)}]")
    for problem in note_problems(said, True, True):
        check(False, f"the signed build {problem}")
    if not files >= SIGNATURE_FILES:
        return
    release = open(os.path.join(repo, "Release"), "rb").read()
    public = os.path.join(repo, "tovalin.gpg")
    check(verified(public, os.path.join(repo, "InRelease")) == release,
          "InRelease is not Release clear-signed by the key")
    check(verified(public, os.path.join(repo, "Release.gpg"), os.path.join(repo, "Release")) == release,
          "Release.gpg is not a detached signature of Release by the key")
    for name in ("tovalin.gpg", "tovalin.asc"):
        held = fingerprints(key.home, os.path.join(repo, name))
        check(held == [key.fingerprint], f"{name} holds the keys {held}, not {key.fingerprint}")


def flip_byte(path, at):
    data = bytearray(open(path, "rb").read())
    data[at] ^= 0x01
    open(path, "wb").write(data)


def tamper_index(repo, _):
    """Changes a package's hash in Packages and remakes its compressions from
    it, as an attacker would, leaving Release and its signatures as they were."""
    path = os.path.join(repo, "Packages")
    text = open(path).read()
    changed = re.sub(r"^(SHA256: )([0-9a-f])", lambda m: m.group(1) + ("1" if m.group(2) == "0" else "0"),
                     text, count=1, flags=re.M)
    assert changed != text
    open(path, "w").write(changed)
    for tool, suffix in (("xz", ".xz"), ("bzip2", ".bz2")):
        with open(path + suffix, "wb") as packed:
            packed.write(run(tool, "-c", path))


def tamper_release(repo, _):
    """Changes the text that InRelease signs, and Release with it."""
    for name in ("InRelease", "Release"):
        path = os.path.join(repo, name)
        text = open(path).read()
        assert "\nLabel: Tovalin\n" in text
        open(path, "w").write(text.replace("\nLabel: Tovalin\n", "\nLabel: Tovalim\n"))


def sign_with_other_key(repo, other):
    """Puts the signatures of the same Release by another key in place."""
    for name in ("InRelease", "Release.gpg", "Release"):
        shutil.copyfile(os.path.join(other, name), os.path.join(repo, name))


def take_signatures_away(repo, _):
    for name in ("InRelease", "Release.gpg"):
        os.remove(os.path.join(repo, name))


def tamper_packages(repo, _):
    """Changes one byte in the middle of every package file, keeping its size."""
    for deb in glob.glob(os.path.join(repo, "*.deb")):
        flip_byte(deb, os.path.getsize(deb) // 2)


# What apt adds to a package's fields in its index.
INDEX_FIELDS = {"Filename", "Size", "MD5sum", "SHA1", "SHA256", "SHA512", "Description-md5"}

# How the signed repository is tampered with; the apt command that must refuse
# it (after an update from the untouched repository, unless it is the update),
# and what apt says when it does.
TAMPERINGS = [
    ("Packages changed after signing", tamper_index, "update", "Hash Sum mismatch"),
    ("InRelease changed after signing", tamper_release, "update", "BADSIG"),
    ("signed with another key", sign_with_other_key, "update", "NO_PUBKEY"),
    ("its signatures taken away", take_signatures_away, "update", "is not signed"),
    ("a package changed after Packages", tamper_packages, "download", "Hash Sum mismatch"),
]


def check_apt_reads(repo, keyring, armored, scratch):
    """Debian's apt, trusting the repository's key alone (signed-by), reads it
    for each architecture and downloads the right package, as it is."""
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    for architecture, firmware, _, _ in PACKAGES:
        apt = ScratchApt(os.path.join(scratch, architecture), architecture, repo, keyring)
        status, output = apt.run("apt-get", "update")
        if status != 0 or "Err:" in output or "W:" in output:
            check(False, f"{architecture}: apt-get update: {output}")
            continue
        status, output = apt.run("apt-cache", "show", PACKAGE)
        stanzas = [control_fields(s) for s in output.strip().split("\n\n") if s.strip()]
        if status != 0 or len(stanzas) != 1:
            check(False, f"{architecture}: apt-cache show {PACKAGE} (exit {status}): {output}")
            continue
        fields = stanzas[0]
        deb = f"{PACKAGE}_{version}_{architecture}.deb"
        check(fields.get("Architecture") == architecture and
              os.path.normpath(fields.get("Filename", "")) == deb,
              f"{architecture}: apt offers {fields.get('Architecture')} in {fields.get('Filename')}")
        for problem in field_problems({k: v for k, v in fields.items() if k not in INDEX_FIELDS},
                                      architecture, firmware, installed_entries(os.path.join(repo, deb))):
            check(False, f"{architecture}, as apt shows it: {problem}")
        status, output = apt.run("apt-get", "download", PACKAGE)
        fetched = os.path.join(apt.folder, "download", deb)
        check(status == 0 and os.path.exists(fetched) and
              open(fetched, "rb").read() == open(os.path.join(repo, deb), "rb").read(),
              f"{architecture}: apt-get download: {output}")
    apt = ScratchApt(os.path.join(scratch, "armored"), "iphoneos-arm64", repo, armored)
    status, output = apt.run("apt-get", "update")
    check(status == 0 and "W:" not in output and "Err:" not in output,
          f"with the armored key: apt-get update: {output}")


def check_apt_refuses(signed, other, keyring, scratch):
    """apt refuses each tampered or wrongly signed copy of the repository, and
    takes nothing from it: no package offered, downloaded or installed."""
    for number, (name, tamper, command, says) in enumerate(TAMPERINGS):
        folder = os.path.join(scratch, f"tampered-{number}")
        copy = os.path.join(folder, "repo")
        shutil.copytree(signed, copy)
        apt = ScratchApt(folder, "iphoneos-arm64", copy, keyring)
        if command != "update":
            status, output = apt.run("apt-get", "update")
            check(status == 0, f"{name}: the update before it failed: {output}")
        tamper(copy, other)
        status, output = apt.run("apt-get", command, *([PACKAGE] if command != "update" else []))
        check(status != 0 and says in output, f"{name}: apt-get {command} did not refuse it with "
                                              f"{says!r} (exit {status}): {output}")
        if command == "update":
            status, output = apt.run("apt-cache", "show", PACKAGE)
            check(status != 0, f"{name}: apt offers the package from the refused repository")
            apt.run("apt-get", "download", PACKAGE)
        check(not apt.fetched(), f"{name}: apt downloaded {apt.fetched()}")
        check(not apt.installed(), f"{name}: apt installed {apt.installed()!r}")


def check_repository(out, _):
    """The repository as last built agrees with itself; one built here, signed
    with a throwaway key, is what the unsigned build is plus its signatures,
    apt reads it trusting that key alone and refuses it tampered with, signed
    with another key or unsigned."""
    check_built_repository(out)
    with tempfile.TemporaryDirectory(prefix="tovalin-apt-") as scratch:
        with ThrowawayKey(os.path.join(scratch, "gnupg"), "ours") as ours, \
                ThrowawayKey(os.path.join(scratch, "gnupg-other"), "theirs") as theirs:
            problem = refusal_problem(["--sign", "nobody@tovalin.invalid"], "no secret key", ours.home)
            check(problem is None, f"an unknown key: {problem}")
            said = build(ROOT, os.path.join(scratch, "signed"), "--sign", ours.fingerprint, "--url", ADDRESS,
                         gnupg=ours.home)
            build(ROOT, os.path.join(scratch, "plain"), "--url", ADDRESS)
            build(ROOT, os.path.join(scratch, "other"), "--sign", theirs.fingerprint, "--url", ADDRESS,
                  gnupg=theirs.home)
            check_signed_build(os.path.join(scratch, "signed"), os.path.join(scratch, "plain"), said, ours)
        if failures:
            return  # what apt is shown next is a sound signed build
        signed = os.path.join(scratch, "signed", "repo")
        # The phone's own copies of the key, as its owner put them there.
        keys = os.path.join(scratch, "phone")
        os.makedirs(keys)
        keyring, armored = (shutil.copy(os.path.join(signed, name), keys)
                            for name in ("tovalin.gpg", "tovalin.asc"))
        check_apt_reads(signed, keyring, armored, os.path.join(scratch, "reading"))
        check_apt_refuses(signed, os.path.join(scratch, "other", "repo"), keyring,
                          os.path.join(scratch, "refusing"))


# Changelogs the build must stop at, and what it then says.
BAD_CHANGELOGS = [
    ("# Changes\n\nNothing yet.\n", "has no \"## <version>\" entry"),
    ("## 0.0.1\n\n- Older.\n", "newest entry is 0.0.1, but the version built is"),
    ("## {version}\n\n- New.\n\n## {version}\n\n- Again.\n", "names a version twice"),
]


def changelog_problem(text, words, page, control):
    """Why the page's writer did not stop at the changelog `text`, saying `words`; or None."""
    with tempfile.TemporaryDirectory(prefix="tovalin-changelog-") as scratch:
        changelog = os.path.join(scratch, "CHANGELOG.md")
        open(changelog, "w").write(text)
        shutil.copy(os.path.join(page, "session.png"), scratch)
        result = subprocess.run(["/usr/bin/python3", os.path.join(ROOT, "ios", "depiction", "write"), scratch,
                                 changelog, control], capture_output=True)
        said = result.stderr.decode(errors="replace")
        if result.returncode == 0 or words not in said or os.path.exists(os.path.join(scratch, "index.html")):
            return f"exit {result.returncode}, said {said!r}"
    return None


def check_depiction(out, _):
    """With an address, every package points at the page, the native
    depiction and the icon in the repository, and the native depiction is in
    Sileo's format, shows the phone's screens light and dark and how it moves,
    names only pictures the repository holds and every version's changes;
    with a source's address and one for problems, the packages' Homepage is
    the source, both pages link both, and the author is the one given.
    Without any, the packages point at nothing and the build says so, the
    pictures are the same. A wrong address, author or changelog stops the
    build, which says why."""
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    base = ADDRESS + "/"
    for options, words in ((["--url", "ftp://tovalin.invalid/"], "http://"),
                           (["--url", "http://tovalin.invalid/a b/"], "no spaces"),
                           (["--source", "tovalin.invalid/source"], "the source's address"),
                           (["--support", "mailto:someone@tovalin.invalid"], "reporting a problem"),
                           (["--author", "someone@tovalin.invalid"], "a name and an address")):
        problem = refusal_problem(options, words)
        check(problem is None, f"a wrong setting: {problem}")
    with tempfile.TemporaryDirectory(prefix="tovalin-depiction-") as scratch:
        addressed, bare = os.path.join(scratch, "addressed"), os.path.join(scratch, "bare")
        said = build(ROOT, addressed, "--url", ADDRESS, "--source", SOURCE, "--support", SUPPORT,
                     "--author", AUTHOR)
        said_bare = build(ROOT, bare)
        for problem in note_problems(said, False, True):
            check(False, f"the build with an address {problem}")
        for problem in note_problems(said_bare, False, False):
            check(False, f"the build without an address {problem}")
        repo, bare_repo = os.path.join(addressed, "repo"), os.path.join(bare, "repo")

        stanzas = open(os.path.join(repo, "Packages")).read().split("\n\n")
        every = [control_fields(stanza) for stanza in stanzas if stanza.strip()]
        index = [f for f in every if f.get("Package") == PACKAGE]
        check(len(index) == len(PACKAGES), f"Packages has {len(index)} packages of {PACKAGE}")
        probes = [f for f in every if f.get("Package") == PROBE_PACKAGE]
        check(len(probes) == len(PROBE_PACKAGES) and len(every) == len(index) + len(probes),
              f"Packages has {len(probes)} packages of {PROBE_PACKAGE}, {len(every)} in all")
        for architecture, *_ in PACKAGES:
            deb = f"{PACKAGE}_{version}_{architecture}.deb"
            fields = control_fields(run("dpkg-deb", "-f", os.path.join(repo, deb)).decode())
            bare_fields = control_fields(run("dpkg-deb", "-f", os.path.join(bare_repo, deb)).decode())
            listed = [f for f in index if f.get("Architecture") == architecture]
            for field, path in PAGE_FIELDS.items():
                check(fields.get(field) == base + path and os.path.isfile(os.path.join(repo, path)),
                      f"{architecture}: {field} is {fields.get(field)!r}, not {base + path}, "
                      f"a file of the repository")
                check(field not in bare_fields,
                      f"{architecture}, without an address: {field} {bare_fields.get(field)!r}")
            for field, value in (("Homepage", SOURCE), ("Author", AUTHOR)):
                check(fields.get(field) == value, f"{architecture}: {field} is {fields.get(field)!r}, not {value}")
            for field in list(PAGE_FIELDS) + ["Homepage", "Author"]:
                check(all(f.get(field) == fields.get(field) for f in listed),
                      f"{architecture}: Packages does not carry {field} as the package does")

        check(NATIVE_DEPICTION not in repository_files(bare_repo),
              "without an address, the native depiction is there")
        for name in PICTURES:
            check(same_bytes(os.path.join(repo, name), os.path.join(bare_repo, name)),
                  f"{name} depends on the settings")
        for name in ("CydiaIcon.png", PAGE + "icon.png"):
            size = png_size(os.path.join(repo, name))
            check(size is not None and size[0] == size[1] >= 120,
                  f"{name}: not a square PNG of 120 px or more: {size}")
        page_links = {folder: re.findall(r'href="(https?://[^"]+)"', open(os.path.join(folder, PAGE, "index.html")).read())
                      for folder in (repo, bare_repo)}
        check(SOURCE in page_links[repo] and SUPPORT in page_links[repo],
              f"the page links {page_links[repo]}, not the source and where to report a problem")
        check(not page_links[bare_repo], f"built with no addresses, the page links {page_links[bare_repo]}")

        depiction = json.load(open(os.path.join(repo, NATIVE_DEPICTION)))
        problems, pictures, links = sileo.read(depiction)
        for problem in problems:
            check(False, f"{NATIVE_DEPICTION}: {problem}")
        for url in pictures:
            path = url[len(base):] if url.startswith(base) else None
            check(path and png_size(os.path.join(repo, path)),
                  f"{NATIVE_DEPICTION} names {url}, which is no picture in the repository at {base}")
        shots = [shot.get("url") for views in (tab.get("views", []) for tab in depiction.get("tabs", []))
                 for view in views if view.get("class") == "DepictionScreenshotsView"
                 for shot in view.get("screenshots", [])]
        check(sorted(shots) == sorted(base + PAGE + name for name in SCREENS),
              f"{NATIVE_DEPICTION}'s screenshots are {shots}, not the phone's screens light and dark")
        check(base + PAGE + "session.png" in pictures, f"{NATIVE_DEPICTION} does not show how it moves: {pictures}")
        check(sorted(links) == sorted([SOURCE, SUPPORT]), f"{NATIVE_DEPICTION} links {links}")
        tabs = {tab.get("tabname"): tab.get("views", []) for tab in depiction.get("tabs", [])}
        changes = [view.get("title") for view in tabs.get("Changelog", [])
                   if view.get("class") == "DepictionSubheaderView"]
        check(changes == changelog_versions(),
              f"{NATIVE_DEPICTION}'s changelog lists {changes}, CHANGELOG.md {changelog_versions()}")
        rows = {view.get("title"): view.get("text") for views in tabs.values() for view in views
                if view.get("class") == "DepictionTableTextView"}
        check(rows.get("Version") == version, f"{NATIVE_DEPICTION} gives the version {rows.get('Version')!r}")

        # The build stops at a changelog it cannot read, saying why.
        control = os.path.join(scratch, "control")
        deb = os.path.join(repo, f"{PACKAGE}_{version}_iphoneos-arm64.deb")
        open(control, "wb").write(run("dpkg-deb", "-f", deb))
        for text, words in BAD_CHANGELOGS:
            text = text.format(version=version)
            problem = changelog_problem(text, words, os.path.join(repo, PAGE), control)
            check(problem is None, f"a changelog of {text!r}: {problem}")


def check_page(out, _):
    """The package's page, as Chromium shows it on a phone's screen in light
    and dark: readable at the phone's width, the phone's screens shown in the
    page's appearance, its icon and how it moves loaded, four steps of how to
    use it, every Chinese text with its English meaning, each version's
    changes listed. Screenshots of it are kept in <out>/page/."""
    program = browser.chromium()
    if not program:
        raise Skip("no chromium (Debian's chromium) to render the package's page")
    page = os.path.abspath(os.path.join(out, "repo", PAGE, "index.html"))
    if not os.path.isfile(page):
        check(False, f"no page at {page}")
        return
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    name = control_fields(open(os.path.join(ROOT, "ios", "control")).read())["Name"]
    # The icon, each screen once, and how it moves.
    pictures = 2 + len(SCREENS) // 2
    shots = os.path.join(out, "page")
    os.makedirs(shots, exist_ok=True)
    backgrounds = {}
    with browser.Browser(program) as chromium:
        for scheme in ("light", "dark"):
            seen, picture = chromium.render("file://" + page, *looks.PHONE, scheme, looks.MEASURE)
            with open(os.path.join(shots, f"{scheme}.png"), "wb") as file:
                file.write(picture)
            for problem in looks.problems(seen, name, version, changelog_versions(), pictures):
                check(False, f"{scheme}: {problem}")
            for problem in looks.appearance_problems(seen, scheme):
                check(False, f"{scheme}: {problem}")
            backgrounds[scheme] = looks.luminance(seen["background"])
        check_library_texts(seen)
    check(backgrounds["light"] > 0.6 and backgrounds["dark"] < 0.2,
          f"the page's background is not light in light and dark in dark: luminances {backgrounds}")


# Where the library keeps the texts its menu and alerts show.
LIBRARY_TEXT_SOURCES = ["menu/*.cpp", "menu/*.h", "scroller/*.cpp", "scroller/*.h"]


def check_library_texts(seen):
    """Every Chinese text the library can show (each run of Chinese in its
    string literals) is in the page's table of the Chinese texts, with its
    English meaning beside it."""
    literals = []
    for pattern in LIBRARY_TEXT_SOURCES:
        for path in glob.glob(os.path.join(ROOT, pattern)):
            literals += re.findall(r'"((?:[^"\\\n]|\\.)*)"', open(path, encoding="utf-8").read())
    runs = {run for literal in literals for run in looks.CHINESE.findall(literal)}
    check(runs, f"found no Chinese text in the library's {LIBRARY_TEXT_SOURCES}")
    table = [row[0] for row in seen["texts_table"] if len(row) == 2 and row[1]]
    missing = sorted(run for run in runs if not any(run in text for text in table))
    check(not missing, f"the page's table of the Chinese texts lacks the library's {missing}")


# What a button must open to add a repository, by package manager: Sileo,
# Sileo/AppDelegate.swift (a sileo:// address whose host is "source"); Zebra,
# Zebra/ZBAppDelegate.m (zbra://sources/add/, and Cydia's share address,
# which it reads as the same).
ADD_SOURCE = {
    "Sileo": "sileo://source/{}",
    "Zebra": "zbra://sources/add/{}",
    "Cydia": "cydia://url/https://cydia.saurik.com/api/share#?source={}",
}


def check_landing(out, _):
    """The repository's landing page, as Chromium shows it on a phone's screen
    in light and dark: readable at the phone's width, its picture in the page's
    appearance, a button for each package manager that adds the repository by
    its published address, every package in the repository linked to its page;
    built without an address, no buttons, and it says why. Screenshots of it
    are kept in <out>/page/landing-<scheme>.png."""
    program = browser.chromium()
    if not program:
        raise Skip("no chromium (Debian's chromium) to render the landing page")
    shots = os.path.join(out, "page")
    os.makedirs(shots, exist_ok=True)
    base = ADDRESS + "/"
    with tempfile.TemporaryDirectory(prefix="tovalin-landing-") as scratch, browser.Browser(program) as chromium:
        build(ROOT, scratch, "--url", ADDRESS)
        pages = {"addressed": os.path.join(scratch, "repo", "index.html"),
                 "bare": os.path.join(out, "repo", "index.html")}
        for kind, page in pages.items():
            if not os.path.isfile(page):
                check(False, f"{kind}: no landing page at {page}")
                continue
            for scheme in ("light", "dark"):
                seen, picture = chromium.render("file://" + os.path.abspath(page), *looks.PHONE, scheme,
                                                looks.MEASURE)
                if kind == "addressed":
                    with open(os.path.join(shots, f"landing-{scheme}.png"), "wb") as file:
                        file.write(picture)
                where = f"{kind}, {scheme}"
                for problem in looks.readability_problems(seen, 1) + looks.appearance_problems(seen, scheme):
                    check(False, f"the landing page, {where}: {problem}")
                buttons = {link["text"]: link["href"] for link in seen["links"] if link["text"].startswith("Add to ")}
                expected = ({f"Add to {manager}": form.format(base) for manager, form in ADD_SOURCE.items()}
                            if kind == "addressed" else {})
                check(buttons == expected, f"the landing page, {where}: its buttons are {buttons}, not {expected}")
                if kind == "bare":
                    check("built without its address" in seen["text"],
                          f"the landing page, {where}, does not say why it has no buttons")
                hrefs = {link["href"] for link in seen["links"]}
                repo = os.path.dirname(page)
                for fields in (control_fields(stanza) for stanza in
                               open(os.path.join(repo, "Packages")).read().split("\n\n") if stanza.strip()):
                    # Every package is named; each one the repository holds a page for links it.
                    page_path = f"depictions/{fields['Package']}/index.html"
                    check(fields["Name"] in seen["text"],
                          f"the landing page, {where}, does not name {fields['Package']} ({fields['Name']})")
                    if fields["Package"] == PACKAGE or os.path.isfile(os.path.join(repo, page_path)):
                        check(page_path in hrefs and os.path.isfile(os.path.join(repo, page_path)),
                              f"the landing page, {where}, does not link {fields['Package']}'s page: {sorted(hrefs)}")


def check_release(out, _):
    """The repository's Release as Sileo reads it: keys lower-cased, its
    Components there, every package's architecture among its Architectures,
    and the Packages Sileo fetches first matching its hashes. The reading
    itself refuses a Release without Components, one that leaves an
    architecture out, and a Packages changed after Release. (Debian's apt
    still reads the flat repository with it: device.repository.)"""
    repo = os.path.join(out, "repo")
    files = {name: open(os.path.join(repo, name), "rb").read() for name in repository_files(repo)}
    release = files["Release"].decode()
    architectures = [architecture for architecture, *_ in PACKAGES]
    for problem in sileo.release_problems(release, architectures, files):
        check(False, f"Release, as Sileo reads it: {problem}")
    packages_xz = files["Packages.xz"]
    tamperings = [
        ("without Components", re.sub(r"^Components:.*\n", "", release, flags=re.M), files, "Components"),
        ("without iphoneos-arm64e", release.replace(" iphoneos-arm64e", ""), files, "iphoneos-arm64e"),
        ("with Packages.xz changed", release, dict(files, **{"Packages.xz": packages_xz[:-1] + bytes([packages_xz[-1] ^ 1])}),
         "Packages.xz"),
    ]
    for name, changed, changed_files, says in tamperings:
        found = sileo.release_problems(changed, architectures, changed_files)
        check(any(says in problem for problem in found), f"a Release {name}: the reading finds {found}")


def documented_sources():
    """[(where, path, text)] of every apt source file the README and the pages
    under docs/ tell a person to write: `cat > PATH <<'EOF'` ... EOF, or
    `echo "deb ..." > PATH`."""
    found = []
    for page in [os.path.join(ROOT, "README.md")] + sorted(glob.glob(os.path.join(ROOT, "docs", "*.md"))):
        text = open(page, encoding="utf-8").read()
        where = os.path.relpath(page, ROOT)
        for block in re.findall(r"^```[a-z]*\n(.*?)^```", text, re.M | re.S):
            for path, body in re.findall(r"cat > (\S+) <<'?EOF'?\n(.*?)^EOF$", block, re.M | re.S):
                found.append((where, path, body))
            for body, path in re.findall(r'echo "(deb [^"]*)"\s*(?:\\\n\s*)?> (\S+)', block):
                found.append((where, path, body + "\n"))
    return found


def landing_sources(repo):
    """[(where, path, text)] of the source files the landing page prints."""
    text = open(os.path.join(repo, "index.html"), encoding="utf-8").read()
    return [("the landing page", html.unescape(path), html.unescape(body))
            for path, body in re.findall(r'<pre data-file="([^"]*)">(.*?)</pre>', text, re.S)]


def with_placeholders_filled(text):
    """The text with each <placeholder> a person fills in (a host, an address)
    made a host name."""
    return re.sub(r"<[^<>\n]*>", "phone-repository.tovalin.invalid", text)


class RepositoryServer:
    """The repository folder served over http on this machine, every file at
    any path that ends with its name, as a static host serves it under the
    path the docs give."""

    def __init__(self, repo):
        class Handler(http.server.SimpleHTTPRequestHandler):
            def translate_path(self, path):
                return os.path.join(repo, os.path.basename(path.split("?", 1)[0]))

            def log_message(self, *_):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.address = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.server.shutdown()
        self.server.server_close()


def source_for_apt(text, address, keyring):
    """A source file as the docs print it, pointed at `address` and `keyring`
    on this machine."""
    text = re.sub(r"https?://<[^<>\n]*>(?::\d+)?/|https?://[^\s/\]]+/", address, text)
    text = re.sub(r"^(Signed-By:).*$", rf"\1 {keyring}", text, flags=re.M)
    return re.sub(r"signed-by=[^\]\s]+", f"signed-by={keyring}", text)


def reader_problems(path, text):
    """What goes wrong when Sileo, which splits source lines at spaces, reads
    this source file."""
    if path.endswith(".list"):
        problems = sileo.list_problems(text)
        if "[signed-by=" in text:
            problems.append("a .list line carries [signed-by=...]")
        return problems
    if path.endswith(".sources"):
        return sileo.sources_problems(text)
    return [f"{path} is neither a .list nor a .sources file, so apt does not read it"]


def check_sources(out, _):
    """Every apt source the docs and the landing page tell a person to write,
    read as the phone's clients read it: Sileo (which splits lines at spaces)
    finds an http(s) address in it and no [signed-by=...] in a .list line, and
    Debian's apt, trusting the repository's key alone, reads the repository
    through it over http and offers the package. The docs give the rootless
    and the rootful source. The reading itself refuses the source line the
    docs once printed."""
    sources = documented_sources()
    paths = {path for _, path, _ in sources}
    for folder in ("/var/jb/etc/apt/sources.list.d/", "/etc/apt/sources.list.d/"):
        check(any(path.startswith(folder) for path in paths), f"the docs give no source in {folder}: {sorted(paths)}")
    old = "deb [signed-by=/var/jb/etc/apt/keyrings/tovalin.gpg] http://host.tovalin.invalid:8080/ ./\n"
    check(reader_problems("tovalin.list", old), "the reading takes a .list line with [signed-by=...] as good")
    with tempfile.TemporaryDirectory(prefix="tovalin-sources-") as scratch:
        with ThrowawayKey(os.path.join(scratch, "gnupg"), "ours") as ours:
            build(ROOT, os.path.join(scratch, "signed"), "--sign", ours.fingerprint, "--url", ADDRESS,
                  gnupg=ours.home)
        build(ROOT, os.path.join(scratch, "unsigned"), "--url", ADDRESS)
        repo = os.path.join(scratch, "signed", "repo")
        sources += landing_sources(repo)
        check(any(where == "the landing page" for where, _, _ in sources), "the landing page prints no source")
        keyring = shutil.copy(os.path.join(repo, "tovalin.gpg"), scratch)
        # A source that trusts the address blindly is for an unsigned build.
        with RepositoryServer(repo) as signed, RepositoryServer(os.path.join(scratch, "unsigned", "repo")) as unsigned:
            for number, (where, path, text) in enumerate(sources):
                server = unsigned if re.search(r"^Trusted: yes$|\[trusted=yes\]", text, re.M) else signed
                name = f"{where}, {path}"
                for problem in reader_problems(path, with_placeholders_filled(text)):
                    check(False, f"{name}, as Sileo reads it: {problem}")
                apt = ScratchApt(os.path.join(scratch, f"apt-{number}"), "iphoneos-arm64", None, keyring)
                with open(os.path.join(apt.folder, "etc", "sources.list.d", os.path.basename(path)), "w") as file:
                    file.write(source_for_apt(text, server.address, keyring))
                status, output = apt.run("apt-get", "update")
                if status != 0 or "Err:" in output or "W:" in output or "E:" in output:
                    check(False, f"{name}: apt-get update: {output}")
                    continue
                status, output = apt.run("apt-cache", "show", PACKAGE)
                check(status == 0 and f"Package: {PACKAGE}" in output, f"{name}: apt offers no {PACKAGE}: {output}")


CHECKS = {"load-commands": check_load_commands, "footprint": check_footprint,
          "exports": check_exports, "stubs": check_stubs, "packages": check_packages,
          "reproducible": check_reproducible, "repository": check_repository, "release": check_release,
          "sources": check_sources, "depiction": check_depiction, "page": check_page,
          "landing": check_landing, "shipped": check_shipped, "probe": check_probe}
# What a check needs beyond the device build's tools.
NEEDS = {"repository": ("gpg", "gpgv"), "sources": ("gpg", "apt-get")}


def main():
    command, out = sys.argv[1], sys.argv[2]
    absent = [tool for tool in ("clang-14", "ld64.lld-14", "apt-ftparchive", "rsvg-convert",
                                *NEEDS.get(command, ())) if not shutil.which(tool)]
    if absent:
        print(f"SKIPPED: needs {' and '.join(absent)} "
              f"(Debian's clang-14, lld-14, apt-utils, librsvg2-bin, gnupg)")
        return SKIP
    try:
        CHECKS[command](out, sys.argv[3])
    except Skip as reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    except (BuildFailed, browser.BrowserError) as failure:
        failures.append(str(failure))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
