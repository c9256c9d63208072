#!/usr/bin/env python3
"""Writes a zip archive anew so that its bytes follow from its members'
names, modes and contents and one given time alone:
    windows_zip.py ARCHIVE SOURCE_DATE_EPOCH
CPack's archive holds each file's own time, in local time, and the
builder's user and group ids; here every member gets the given time (in
UTC, and at least 1980-01-01, the earliest a zip holds), the members are in
name order, and no extra field is written."""
import os
import sys
import time
import zipfile

EARLIEST_ZIP_TIME = 315532800


def main() -> int:
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        print("usage: windows_zip.py ARCHIVE SOURCE_DATE_EPOCH", file=sys.stderr)
        return 2
    archive, epoch = sys.argv[1], max(int(sys.argv[2]), EARLIEST_ZIP_TIME)
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(archive) as source:
        members = [(info, source.read(info)) for info in source.infolist()]
    members.sort(key=lambda member: member[0].filename)
    rewritten = archive + ".rewriting"
    with zipfile.ZipFile(rewritten, "w") as target:
        for info, data in members:
            member = zipfile.ZipInfo(info.filename, date_time=stamp)
            member.create_system = 3  # the mode bits are Unix ones
            member.external_attr = info.external_attr
            member.compress_type = zipfile.ZIP_DEFLATED
            target.writestr(member, data)
    os.replace(rewritten, archive)
    return 0


if __name__ == "__main__":
    sys.exit(main())
