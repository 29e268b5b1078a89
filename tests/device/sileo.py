"""A repository as Sileo reads it.

Its native depiction, by Sileo's published format: its "Native Depictions"
page (developer.getsileo.app/native-depictions, from
Sileo/DeveloperDocumentation, _docs/native-depictions.md). Every object there
must have a class; the root is a DepictionTabView, its tabs DepictionStackViews,
and each view class has the keys that page marks as required.

Its Release and the sources that name it, as Sileo's code reads them
(Sileo/Sileo: Sileo/Backend/Control File Parser/ControlFileParserFast.c,
Sileo/Backend/Repo Manager/RepoManager.swift)."""
import hashlib
import numbers
import re
from urllib.parse import urlsplit

URL = "url"
TEXT = "text"
NUMBER = "number"
LIST = "list"
SIZE = "size"  # Dimensions, "{x, y}" in points

ROOT = "DepictionTabView"
TAB = "DepictionStackView"
ROOT_KEYS = {"minVersion": TEXT, "tabs": LIST}
TAB_KEYS = {"tabname": TEXT, "views": LIST}
# Each view class, with the keys it requires.
VIEWS = {
    "DepictionHeaderView": {"title": TEXT},
    "DepictionSubheaderView": {"title": TEXT},
    "DepictionMarkdownView": {"markdown": TEXT},
    "DepictionVideoView": {"URL": URL, "width": NUMBER, "height": NUMBER, "cornerRadius": NUMBER},
    "DepictionImageView": {"URL": URL, "width": NUMBER, "height": NUMBER, "cornerRadius": NUMBER},
    "DepictionScreenshotsView": {"screenshots": LIST, "itemCornerRadius": NUMBER, "itemSize": SIZE},
    "DepictionTableTextView": {"title": TEXT, "text": TEXT},
    "DepictionTableButtonView": {"title": TEXT, "action": URL},
    "DepictionButtonView": {"text": TEXT, "action": URL},
    "DepictionSeparatorView": {},
    "DepictionSpacerView": {"spacing": NUMBER},
    "DepictionAdmobView": {"adUnitID": TEXT},
    "DepictionRatingView": {},
    "DepictionReviewView": {"title": TEXT, "author": TEXT, "markdown": TEXT},
}
SCREENSHOT_KEYS = {"url": URL, "accessibilityText": TEXT}
# Optional keys that hold an address.
OPTIONAL_URLS = {"headerImage", "backupAction"}
# The keys whose address Sileo fetches as a picture to show; the others are
# where a tap leads.
PICTURE_KEYS = {"url", "URL", "headerImage"}


def fits(value, kind):
    if kind == NUMBER:
        return isinstance(value, numbers.Real) and not isinstance(value, bool)
    if kind == LIST:
        return isinstance(value, list)
    if kind == SIZE:
        return isinstance(value, str) and re.fullmatch(r"\{\s*\d+(\.\d+)?\s*,\s*\d+(\.\d+)?\s*\}", value)
    if kind == URL:
        return isinstance(value, str) and re.fullmatch(r"https?://\S+", value)
    return isinstance(value, str) and value.strip() != ""


class Reading:
    def __init__(self):
        self.problems = []
        self.pictures = []
        self.links = []

    def address(self, key, value):
        (self.pictures if key in PICTURE_KEYS else self.links).append(value)

    def keys(self, where, thing, required):
        if not isinstance(thing, dict):
            self.problems.append(f"{where}: {thing!r} is not an object")
            return
        for key, kind in required.items():
            if key not in thing:
                self.problems.append(f"{where}: no {key!r}")
            elif not fits(thing[key], kind):
                self.problems.append(f"{where}: {key} {thing[key]!r} is not a {kind}")
            elif kind == URL:
                self.address(key, thing[key])
        for key in OPTIONAL_URLS & thing.keys():
            if fits(thing[key], URL):
                self.address(key, thing[key])
            else:
                self.problems.append(f"{where}: {key} {thing[key]!r} is not a url")

    def view(self, where, view):
        if not isinstance(view, dict) or "class" not in view:
            self.problems.append(f"{where}: no class")
            return
        kind = view["class"]
        where = f"{where} ({kind})"
        if kind == TAB:
            self.stack(where, view)
        elif kind not in VIEWS:
            self.problems.append(f"{where}: not a class of the format")
        else:
            self.keys(where, view, VIEWS[kind])
        if kind == "DepictionScreenshotsView" and isinstance(view.get("screenshots"), list):
            if not view["screenshots"]:
                self.problems.append(f"{where}: no screenshots")
            for number, screenshot in enumerate(view["screenshots"]):
                self.keys(f"{where} screenshot {number}", screenshot, SCREENSHOT_KEYS)

    def stack(self, where, stack):
        self.keys(where, stack, TAB_KEYS)
        views = stack.get("views")
        for number, view in enumerate(views if isinstance(views, list) else []):
            self.view(f"{where} view {number}", view)


def read(depiction):
    """(the problems, the pictures it shows, the addresses a tap leads to) of a
    native depiction's JSON value."""
    reading = Reading()
    if not isinstance(depiction, dict) or depiction.get("class") != ROOT:
        kind = depiction.get("class") if isinstance(depiction, dict) else None
        reading.problems.append(f"the root's class is {kind!r}, not {ROOT}")
        return reading.problems, reading.pictures, reading.links
    reading.keys("the root", depiction, ROOT_KEYS)
    if not re.fullmatch(r"\d+(\.\d+)*", str(depiction.get("minVersion", ""))):
        reading.problems.append(f"the root: minVersion {depiction.get('minVersion')!r} is not a version")
    tabs = depiction.get("tabs") if isinstance(depiction.get("tabs"), list) else []
    if not tabs:
        reading.problems.append("the root has no tabs")
    for number, tab in enumerate(tabs):
        where = f"tab {number}"
        if not isinstance(tab, dict) or tab.get("class") != TAB:
            reading.problems.append(f"{where}: its class is not {TAB}")
            continue
        reading.stack(f"{where} ({tab.get('tabname')})", tab)
    return reading.problems, reading.pictures, reading.links


# ---- control files, Release and sources ---------------------------------

# The keys whose value goes on over continuation lines; a continuation line
# under any other key ends the whole reading there.
RELEASE_MULTILINE = {"description", "md5sum", "sha1", "sha256", "sha512"}
OTHER_MULTILINE = {"description"}


def control(text, is_release):
    """{key: value} as Sileo's parseControlFile reads a stanza: keys lower-cased,
    values trimmed of spaces and tabs, a multi-line key's lines joined by
    newlines (its first line kept, even empty), a line without a colon
    skipped, and a continuation line under a key that is not multi-line the
    end of what is read."""
    multiline = RELEASE_MULTILINE if is_release else OTHER_MULTILINE
    fields, open_key = {}, None
    for line in text.split("\n"):
        if line[:1] in (" ", "\t"):
            if open_key is None:
                return fields
            value = line.strip(" \t\r")
            if value:
                fields[open_key] += "\n" + value
            continue
        if ":" not in line or line.index(":") == 0:
            continue
        key, value = line.split(":", 1)
        key = key.lower()
        fields[key] = value.strip(" \t\r")
        open_key = key if key in multiline else None
    return fields


# The compressions Sileo tries for Packages, in its order.
PACKAGES_EXTENSIONS = ["zst", "xz", "lzma", "bz2", "gz", ""]


def release_problems(release, architectures, files):
    """Why Sileo would not take a flat repository's Release (`release`, its
    text) for a phone of each of `architectures`, or the Packages it fetches
    from `files` ({name: bytes} of the repository's files): its architectures
    must name each phone's, it must have Components, and the first Packages
    Sileo finds must match every SHA-256 and SHA-512 it lists."""
    problems = []
    fields = control(release, True)
    listed = (fields["architectures"].split(" ") if "architectures" in fields
              else [fields["architecture"]] if "architecture" in fields else None)
    if listed is None:
        problems.append("names no architectures")
    else:
        for architecture in architectures:
            if architecture not in listed:
                problems.append(f"does not name {architecture} among its architectures {listed}")
    if "components" not in fields:
        problems.append("has no Components: \"Could not parse release file.\"")
    name = next((f"Packages.{e}" if e else "Packages" for e in PACKAGES_EXTENSIONS
                 if (f"Packages.{e}" if e else "Packages") in files), None)
    if name is None:
        problems.append("the repository has no Packages")
        return problems
    for hash_type, make in (("sha256", hashlib.sha256), ("sha512", hashlib.sha512)):
        if hash_type not in fields:
            continue
        digest = make(files[name]).hexdigest()
        entries = [line.split() for line in fields[hash_type].split("\n")]
        if not any(len(entry) >= 3 and entry[0] == digest and entry[2] == name for entry in entries):
            problems.append(f"its {hash_type.upper()} does not list {name} as it is: "
                            f"\"Hash for {name} is invalid!\"")
    return problems


def address_problem(address):
    """Why `address` is no http(s) address that a URL parser takes, or None."""
    parts = urlsplit(address) if not re.search(r"[\s\[\]<>\"{}|\\^`]", address) else None
    if not parts or parts.scheme not in ("http", "https") or not parts.netloc:
        return f"{address!r} is not an http(s) address"
    return None


def list_problems(text):
    """Why Sileo's reading of a one-line-a-source .list file, which splits each
    line at every single space and takes the second piece for the address,
    goes wrong: a deb line whose address is no http(s) address (Sileo then
    force-unwraps a URL that does not parse)."""
    problems = []
    for line in text.split("\n"):
        parts = line.split(" ")
        if len(parts) < 3 or parts[0] != "deb":
            continue
        problem = address_problem(parts[1])
        if problem:
            problems.append(f"{line!r}: {problem}")
    return problems


def sources_problems(text):
    """Why Sileo's reading of a deb822 .sources file goes wrong: a stanza
    without Types, URIs, Suites or Components is skipped, and each address of
    a deb stanza must be an http(s) one."""
    problems = []
    for stanza in text.split("\n\n"):
        if not stanza.strip():
            continue
        fields = control(stanza, False)
        missing = [key for key in ("types", "uris", "suites", "components") if key not in fields]
        if missing:
            problems.append(f"{stanza!r}: Sileo skips it, as it has no {', '.join(missing)}")
            continue
        if "deb" not in fields["types"].split(" "):
            continue
        for address in fields["uris"].split(" "):
            problem = address_problem(address)
            if problem:
                problems.append(f"{stanza!r}: {problem}")
    return problems
