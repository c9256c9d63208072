#!/usr/bin/env python3
"""Checks the winget and scoop manifests against the release artefacts.

    check_release_manifests.py MANIFESTS ARTEFACTS

MANIFESTS is the folder cmake/release_manifests.cmake wrote (winget/ and
scoop/ in it), ARTEFACTS the folder holding the files they name. Each file
must parse (YAML for winget, JSON for scoop) and hold the fields its format
requires; each named artefact must be in ARTEFACTS with the SHA-256 given.
Prints every problem found and ends with status 1 if there was one.
"""

import hashlib
import json
import pathlib
import re
import sys
import urllib.parse
import zipfile

import yaml

# The fields each winget manifest type requires (winget's JSON schemas of
# manifest version 1.6.0), and those of every installer entry; the type of
# installer may be given for all entries or in each.
WINGET_REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName", "License",
                      "ShortDescription", "ManifestType", "ManifestVersion"],
}
WINGET_INSTALLER_REQUIRED = ["Architecture", "InstallerUrl", "InstallerSha256"]
WINGET_ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}
WINGET_IDENTIFIER = re.compile(r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$")
MANIFEST_VERSION = re.compile(r"^\d{1,5}\.\d{1,5}\.\d{1,5}$")
SHA256 = re.compile(r"^[A-Fa-f0-9]{64}$")
HTTP_URL = re.compile(r"^[Hh][Tt][Tt][Pp][Ss]?://.+$")
# Scoop requires a version; an installable manifest also names what to
# download, its hash and where the program comes from.
SCOOP_REQUIRED = ["version", "description", "homepage", "license"]
SCOOP_VERSION = re.compile(r"^[\w\-.+]+$")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as stream:
        for block in iter(lambda: stream.read(1 << 16), b""):
            digest.update(block)
    return digest.hexdigest()


def named_artefact(url, artefacts, where, problems):
    """The artefact in ARTEFACTS that a download URL names, or None."""
    name = urllib.parse.unquote(urllib.parse.urlsplit(url).path.rsplit("/", 1)[-1])
    path = artefacts / name
    if not name or not path.is_file():
        problems.append(f"{where}: the URL {url} names '{name}', which is not among the artefacts")
        return None
    return path


def check_hash(given, path, where, problems):
    if path is not None and given.lower() != sha256_of(path):
        problems.append(f"{where}: the SHA-256 {given} is not that of {path.name}")


def is_text(value):
    return isinstance(value, str) and value != ""


def check_winget(folder, artefacts, problems):
    """Returns the package version the manifests agree on, or None."""
    files = sorted(folder.rglob("*.yaml"))
    documents = {}
    for path in files:
        where = path.name
        text = path.read_text(encoding="utf-8")
        try:
            document = yaml.safe_load(text)
        except yaml.YAMLError as error:
            problems.append(f"{where}: not YAML: {error}")
            continue
        if not isinstance(document, dict):
            problems.append(f"{where}: not a mapping of fields")
            continue
        kind = document.get("ManifestType")
        if kind not in WINGET_REQUIRED:
            problems.append(f"{where}: ManifestType {kind!r} is none of {sorted(WINGET_REQUIRED)}")
            continue
        if kind in documents:
            problems.append(f"{where}: a second {kind} manifest")
        documents[kind] = document
        for field in WINGET_REQUIRED[kind]:
            if field not in document:
                problems.append(f"{where}: the required field {field} is missing")
            elif field != "Installers" and not is_text(document[field]):
                problems.append(f"{where}: {field} is not a text but {document[field]!r}")
        version = document.get("ManifestVersion")
        if is_text(version) and not MANIFEST_VERSION.match(version):
            problems.append(f"{where}: ManifestVersion {version!r} is not <major>.<minor>.<patch>")
        # The schema the file states, for editors and winget's validation.
        schema = f"# yaml-language-server: $schema=https://aka.ms/winget-manifest.{kind}.{version}.schema.json"
        if not text.startswith(schema + "\n"):
            problems.append(f"{where}: the first line does not state the schema: {schema}")
        identifier = document.get("PackageIdentifier")
        if is_text(identifier) and not WINGET_IDENTIFIER.match(identifier):
            problems.append(f"{where}: PackageIdentifier {identifier!r} is not <publisher>.<package>")

    for kind in WINGET_REQUIRED:
        if kind not in documents:
            problems.append(f"winget: no {kind} manifest among {[p.name for p in files]}")
    for field in ["PackageIdentifier", "PackageVersion", "ManifestVersion"]:
        values = {repr(d.get(field)) for d in documents.values()}
        if len(values) > 1:
            problems.append(f"winget: the manifests disagree on {field}: {sorted(values)}")

    installer = documents.get("installer", {})
    entries = installer.get("Installers")
    if "Installers" in installer and (not isinstance(entries, list) or not entries):
        problems.append("winget installer: Installers is not a non-empty list")
        entries = []
    for index, entry in enumerate(entries or []):
        where = f"winget installer entry {index + 1}"
        if not isinstance(entry, dict):
            problems.append(f"{where}: not a mapping of fields")
            continue
        missing = [field for field in WINGET_INSTALLER_REQUIRED if not is_text(entry.get(field))]
        for field in missing:
            problems.append(f"{where}: the required field {field} is missing")
        if not is_text(entry.get("InstallerType", installer.get("InstallerType"))):
            problems.append(f"{where}: no InstallerType, neither here nor for all installers")
        if is_text(entry.get("Architecture")) and entry["Architecture"] not in WINGET_ARCHITECTURES:
            problems.append(f"{where}: Architecture {entry['Architecture']!r} is none of {sorted(WINGET_ARCHITECTURES)}")
        if missing:
            continue
        if not HTTP_URL.match(entry["InstallerUrl"]):
            problems.append(f"{where}: InstallerUrl {entry['InstallerUrl']!r} is not an http(s) URL")
        if not SHA256.match(entry["InstallerSha256"]):
            problems.append(f"{where}: InstallerSha256 {entry['InstallerSha256']!r} is not 64 hexadecimal digits")
            continue
        path = named_artefact(entry["InstallerUrl"], artefacts, where, problems)
        check_hash(entry["InstallerSha256"], path, where, problems)
    version = installer.get("PackageVersion")
    return version if is_text(version) else None


def check_scoop(path, artefacts, problems):
    """Returns the manifest's version, or None."""
    where = f"scoop {path.name}"
    try:
        document = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        problems.append(f"{where}: not JSON: {error}")
        return None
    if not isinstance(document, dict):
        problems.append(f"{where}: not an object")
        return None
    for field in SCOOP_REQUIRED:
        if not is_text(document.get(field)):
            problems.append(f"{where}: the required field {field} is missing or not a text")
    version = document.get("version")
    if is_text(version) and not SCOOP_VERSION.match(version):
        problems.append(f"{where}: the version {version!r} has characters scoop refuses")
    # The download: for all architectures, or for 64-bit Windows alone.
    architectures = document.get("architecture")
    download = document
    if isinstance(architectures, dict) and isinstance(architectures.get("64bit"), dict):
        download = architectures["64bit"]
    url, given = download.get("url"), download.get("hash")
    if not is_text(url) or not is_text(given):
        problems.append(f"{where}: no url and hash, neither for all architectures nor for 64bit")
        return version
    if not HTTP_URL.match(url):
        problems.append(f"{where}: the url {url!r} is not an http(s) URL")
    given = given.removeprefix("sha256:")
    if not SHA256.match(given):
        problems.append(f"{where}: the hash {given!r} is not a SHA-256 in hexadecimal")
        return version
    archive = named_artefact(url, artefacts, where, problems)
    check_hash(given, archive, where, problems)
    # What scoop puts on PATH must be in the archive.
    programs = document.get("bin")
    if not is_text(programs):
        problems.append(f"{where}: bin does not name the program")
    elif archive is not None:
        try:
            with zipfile.ZipFile(archive) as opened:
                members = set(opened.namelist())
        except zipfile.BadZipFile:
            problems.append(f"{where}: {archive.name} is not a zip archive")
        else:
            if programs not in members:
                problems.append(f"{where}: bin names {programs}, which {archive.name} does not hold")
    return version


def problems_of(manifests, artefacts):
    manifests, artefacts = pathlib.Path(manifests), pathlib.Path(artefacts)
    problems = []
    winget_version = check_winget(manifests / "winget", artefacts, problems)
    scoop_version = check_scoop(manifests / "scoop" / "velto.json", artefacts, problems)
    if winget_version and scoop_version and winget_version != scoop_version:
        problems.append(f"winget names version {winget_version}, scoop {scoop_version}")
    return problems


def main(arguments):
    if len(arguments) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = problems_of(*arguments)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"manifests in {arguments[0]}: fields and SHA-256 sums agree with the artefacts")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
