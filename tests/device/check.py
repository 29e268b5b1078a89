#!/usr/bin/env python3
"""Checks of what ios/build makes.

usage: check.py build <out-dir>
       check.py load-commands|exports|stubs|packages <out-dir> <libTovalin.so>
"""
import glob
import hashlib
import io
import os
import shutil
import struct
import subprocess
import sys
import tarfile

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
LOAD_COMMANDS = ("LC_LOAD_DYLIB", "LC_LOAD_WEAK_DYLIB", "LC_REEXPORT_DYLIB", "LC_LAZY_LOAD_DYLIB",
                 "LC_LOAD_UPWARD_DYLIB")

failures = []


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
    """(cmd, {field: value}, [(section, size)]) for each load command, from llvm-otool."""
    commands = []
    for line in run("llvm-otool-14", "-l", path).decode().splitlines():
        words = line.split()
        if not words or words[0] == "Load" or len(words) < 2:
            continue
        if words[0] == "cmd":
            commands.append((words[1], {}, []))
        elif words[0] == "sectname":
            commands[-1][2].append([words[1], 0])
        elif words[0] == "size" and commands[-1][2]:
            commands[-1][2][-1][1] = int(words[1], 16)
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


def check_load_commands(out, _):
    for name, run_paths in DYLIBS.items():
        path = os.path.join(out, name)
        header = run("llvm-otool-14", "-hv", path).decode().splitlines()[-1].split()
        check(header[1:2] == ["ARM64"] and "DYLIB" in header, f"{name}: header {header}")
        commands = load_commands(path)

        def values(cmd, field):
            return [fields.get(field) for kind, fields, _ in commands if kind == cmd]

        check(values("LC_ID_DYLIB", "name") == ["@rpath/Tovalin.dylib"],
              f"{name}: LC_ID_DYLIB {values('LC_ID_DYLIB', 'name')}")
        loaded = [fields["name"] for kind, fields, _ in commands if kind in LOAD_COMMANDS]
        check(sorted(loaded) == sorted(LIBRARIES), f"{name}: loads {loaded}")
        check(values("LC_RPATH", "path") == run_paths, f"{name}: run paths {values('LC_RPATH', 'path')}")
        builds = [fields for kind, fields, _ in commands if kind == "LC_BUILD_VERSION"]
        check([(b.get("platform"), b.get("minos")) for b in builds] == [("ios", "14.0")],
              f"{name}: LC_BUILD_VERSION {builds}")
        initializers = [size for _, _, sections in commands for section, size in sections
                        if section == "__mod_init_func"]
        check(initializers and initializers[0] >= 8, f"{name}: __mod_init_func {initializers}")
        check(len(values("LC_CODE_SIGNATURE", "dataoff")) == 1, f"{name}: no LC_CODE_SIGNATURE")
        problem = signature_problem(path)
        check(problem is None, f"{name}: {problem}")


def instrumentation(names):
    """The symbols among `names` that sanitizer instrumentation added: an ODR
    indicator counts only beside the global it is named after."""
    return {name for name in names for prefix in ODR_INDICATOR_PREFIXES
            if name.startswith(prefix) and name[len(prefix):] in names}


def check_exports(out, shared_object):
    exported = symbols("llvm-nm-14", "-D", "--defined-only", shared_object) - GNU_LD_MARKERS
    expected = exported - instrumentation(exported)
    check(expected == EXPORTS, f"libTovalin.so: extra exports [{few(expected - EXPORTS)}], "
                               f"missing [{few(EXPORTS - expected)}]")
    for name in DYLIBS:
        exported = symbols("llvm-nm-14", "-gU", os.path.join(out, name))
        bare = {symbol[1:] for symbol in exported if symbol.startswith("_")}
        check(len(bare) == len(exported) and bare == expected,
              f"{name}: exports [{few(exported - {'_' + e for e in expected})}] that libTovalin.so "
              f"does not, lacks [{few(expected - bare)}]")


def check_stubs(out, _):
    objects = sorted(glob.glob(os.path.join(out, "obj", "*.o")))
    check(objects, "no objects in obj/")
    undefined, defined = set(), set()
    for obj in objects:
        undefined |= symbols("llvm-nm-14", "-u", "-j", obj)
        defined |= symbols("llvm-nm-14", "-g", "--defined-only", "-j", obj)
    imports = undefined - defined

    stubs = {os.path.basename(path): symbols("llvm-nm-14", "-j", path)
             for path in sorted(glob.glob(os.path.join(ROOT, "ios", "*.tbd")))}
    listed = set()
    for stub, names in stubs.items():
        check(not names & listed, f"{stub} repeats [{few(names & listed)}] from another stub")
        listed |= names
        extra = names - imports - LINKER_IMPORTS
        check(not extra, f"{stub} lists [{few(extra)}], which no object imports")
    missing = imports - listed
    check(not missing, f"no stub provides [{few(missing)}]")

    bindings = run("llvm-objdump-14", "--macho", "--bind", "--lazy-bind",
                   os.path.join(out, "Tovalin.dylib")).decode().split()
    for name in LINKER_IMPORTS:
        check((name in listed) == (name in bindings),
              f"{name}: listed {name in listed}, bound by the dylib {name in bindings}")


def check_packages(out, _):
    version = open(os.path.join(ROOT, "VERSION")).readline().strip()
    debs = {f"{PACKAGE}_{version}_{architecture}.deb" for architecture, *_ in PACKAGES}
    found = {os.path.basename(path) for path in glob.glob(os.path.join(out, "*.deb"))}
    check(found == debs, f"packages {sorted(found)}, expected {sorted(debs)}")

    for architecture, firmware, jailbreak_root, dylib in PACKAGES:
        deb = os.path.join(out, f"{PACKAGE}_{version}_{architecture}.deb")
        if not os.path.exists(deb):
            continue
        lines = run("dpkg-deb", "-f", deb).decode().splitlines()
        fields = dict(line.split(": ", 1) for line in lines if not line.startswith(" "))
        check(len(fields) == len(lines), f"{architecture}: a field spans lines: {lines}")
        expected = {"Package": PACKAGE, "Name": "Tovalin", "Version": version,
                    "Architecture": architecture, "Section": "Tweaks",
                    "Depends": f"mobilesubstrate, firmware (>= {firmware})"}
        for field, value in expected.items():
            check(fields.get(field) == value, f"{architecture}: {field}: {fields.get(field)!r}")
        for field in ("Description", "Maintainer", "Author"):
            check(fields.get(field, "").strip(), f"{architecture}: no {field}")
        check(set(fields) == set(expected) | {"Description", "Maintainer", "Author"},
              f"{architecture}: fields {sorted(fields)}")

        control = tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--ctrl-tarfile", deb)))
        members = sorted(name.rstrip("/") for name in control.getnames())
        check(members == [".", "./control"], f"{architecture}: control members {members}")

        directory = jailbreak_root + "Library/MobileSubstrate/DynamicLibraries/"
        parts = directory.split("/")[:-1]
        entries = {("/".join(parts[:n]) + "/", "drwxr-xr-x") for n in range(1, len(parts) + 1)}
        entries |= {(directory + "Tovalin.dylib", "-rwxr-xr-x"),
                    (directory + "Tovalin.plist", "-rw-r--r--")}
        listing = [line.split(None, 5) for line in run("dpkg-deb", "-c", deb).decode().splitlines()]
        check({(path, mode) for mode, _, _, _, _, path in listing} == entries,
              f"{architecture}: contents {[(path, mode) for mode, _, _, _, _, path in listing]}")
        owners = {owner for _, owner, *_ in listing}
        check(owners == {"root/root"}, f"{architecture}: owners {owners}")

        data = tarfile.open(fileobj=io.BytesIO(run("dpkg-deb", "--fsys-tarfile", deb)))
        shipped = data.extractfile(directory + "Tovalin.dylib").read()
        check(shipped == open(os.path.join(out, dylib), "rb").read(),
              f"{architecture}: the dylib is not {dylib}")
        check(data.extractfile(directory + "Tovalin.plist").read() == FILTER,
              f"{architecture}: the filter plist differs")


CHECKS = {"load-commands": check_load_commands, "exports": check_exports,
          "stubs": check_stubs, "packages": check_packages}


def main():
    command, out = sys.argv[1], sys.argv[2]
    absent = [tool for tool in ("clang-14", "ld64.lld-14") if not shutil.which(tool)]
    if absent:
        print(f"SKIPPED: the device build needs {' and '.join(absent)} (Debian clang-14, lld-14)")
        return SKIP
    if command == "build":
        return subprocess.run([os.path.join(ROOT, "ios", "build"), out]).returncode
    CHECKS[command](out, sys.argv[3])
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
