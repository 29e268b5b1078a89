"""Debian's apt and GnuPG in folders of their own, so that the checks read and
sign repositories without touching the machine's apt setup or anyone's
keyring."""
import os
import subprocess


class ScratchApt:
    """Debian's apt with a configuration, state, keys and cache of its own in
    `folder`, for one architecture and one source, which it trusts only as
    signed by the key in `keyring` (signed-by): nothing of the machine's apt
    setup is read or written, no root is needed, and nothing can be installed."""

    def __init__(self, folder, architecture, repository, keyring):
        """With no `repository`, no source: the caller writes its own into
        etc/sources.list.d/."""
        self.folder = folder
        for sub in ("etc/apt.conf.d", "etc/preferences.d", "etc/sources.list.d", "etc/trusted.gpg.d",
                    "state/lists/partial", "cache/archives/partial", "log", "download"):
            os.makedirs(os.path.join(folder, sub), exist_ok=True)
        open(os.path.join(folder, "state", "status"), "w").close()
        with open(os.path.join(folder, "etc", "sources.list"), "w") as sources:
            if repository:
                sources.write(f"deb [signed-by={keyring}] file:{repository} ./\n")
        settings = {
            "Dir": folder + "/", "Dir::State": folder + "/state/",
            "Dir::State::status": folder + "/state/status", "Dir::Cache": folder + "/cache/",
            "Dir::Etc": folder + "/etc/", "Dir::Etc::SourceList": folder + "/etc/sources.list",
            "Dir::Etc::SourceParts": folder + "/etc/sources.list.d/",
            "Dir::Etc::Parts": folder + "/etc/apt.conf.d/",
            "Dir::Etc::PreferencesParts": folder + "/etc/preferences.d/",
            "Dir::Etc::Trusted": folder + "/etc/trusted.gpg",
            "Dir::Etc::TrustedParts": folder + "/etc/trusted.gpg.d/",
            "Dir::Log": folder + "/log/", "APT::Architecture": architecture,
            # As root, apt would fetch as the _apt user, who cannot read a private folder.
            "APT::Sandbox::User": "root", "Debug::NoLocking": "true",
            # A package for the phone never reaches this machine's dpkg.
            "Dir::Bin::dpkg": "/bin/false",
            # Straight to the address, whatever proxy the machine names.
            "Acquire::http::Proxy": "DIRECT",
        }
        self.config = os.path.join(folder, "apt.conf")
        with open(self.config, "w") as config:
            for name, value in settings.items():
                config.write(f'{name} "{value}";\n')
            config.write(f'APT::Architectures {{ "{architecture}"; }};\n')

    def run(self, *command):
        """(exit code, stdout and stderr) of an apt command in this setup."""
        result = subprocess.run(command, cwd=os.path.join(self.folder, "download"),
                                env=dict(os.environ, APT_CONFIG=self.config, LC_ALL="C"),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return result.returncode, result.stdout.decode(errors="replace")

    def fetched(self):
        """The packages apt has downloaded and kept as good: in the folder that
        apt-get download writes to, or in its archive cache."""
        return sorted(name for where in ("download", "cache/archives")
                      for name in os.listdir(os.path.join(self.folder, where)) if name.endswith(".deb"))

    def installed(self):
        """What dpkg's status file says is installed (here: whatever apt wrote there)."""
        return open(os.path.join(self.folder, "state", "status")).read()


class ThrowawayKey:
    """A GnuPG home in `home` holding one new signing key without a passphrase,
    its agent ended on leaving."""

    def __init__(self, home, name):
        self.home = home
        os.makedirs(home, mode=0o700)
        self.gpg("--passphrase", "", "--quick-gen-key", f"Tovalin check, {name} <{name}@tovalin.invalid>",
                 "ed25519", "sign", "never")
        listing = self.gpg("--with-colons", "--list-secret-keys").decode().splitlines()
        self.fingerprint = next(line.split(":")[9] for line in listing if line.startswith("fpr:"))

    def gpg(self, *arguments):
        return subprocess.run(["gpg", "--homedir", self.home, "--batch", *arguments], check=True,
                              capture_output=True).stdout

    def __enter__(self):
        return self

    def __exit__(self, *_):
        subprocess.run(["gpgconf", "--homedir", self.home, "--kill", "gpg-agent"], capture_output=True)


def fingerprints(home, keyring):
    """The fingerprints of the primary keys in a key file, binary or armored
    (none when gpg reads no key in it)."""
    listing = subprocess.run(["gpg", "--homedir", home, "--batch", "--with-colons", "--show-keys", keyring],
                             capture_output=True).stdout.decode().splitlines()
    return [line.split(":")[9] for above, line in zip([""] + listing, listing)
            if line.startswith("fpr:") and above.startswith("pub:")]


def verified(keyring, signature, data=None):
    """What a signature made by a key of `keyring` covers, as gpgv checks it:
    the text of a clear-signed file, or `data`'s bytes for a detached signature;
    None when it does not verify."""
    command = ["gpgv", "--keyring", os.path.abspath(keyring)]
    command += [signature, data] if data else ["--output", "-", signature]
    result = subprocess.run(command, capture_output=True)
    if result.returncode != 0:
        return None
    return open(data, "rb").read() if data else result.stdout
