#!/usr/bin/env python3
"""Checks that a package carries nothing of when, where or by whom it was packed, so that
the same source gives the same bytes.

  package_check.py check PACKAGE --epoch N [--forbid TEXT]...
      A .deb or a .zip: every entry dated N (SOURCE_DATE_EPOCH), owned by root (or by
      nobody: a zip names no owner), folders and programs 0755 and the rest 0644, entries
      in the order of their names; every gzip stream (the .deb's members, the compressed
      manual page and documents) without a time or a name in its header; every Windows
      program and DLL with N as its header's time stamp; no TEXT (a build folder, say) in
      any file, as bytes or as UTF-16.
  package_check.py deb-twice --cpack CPACK --build DIR --work DIR
      Packs the build's Debian package twice, the second time in another folder (on
      another file system when /dev/shm is at hand, whose listing order differs), under
      another umask and time zone and a few seconds later; both must be the same bytes
      and pass the check above.
Exits 1 and names every fault found.
"""
import argparse
import calendar
import gzip
import io
import os
import shutil
import subprocess
import sys
import tarfile
import tempfile
import zipfile

FOLDER_OR_PROGRAM = 0o755
OTHER = 0o644


def gzip_faults(data: bytes, what: str) -> list:
    if data[:2] != b"\x1f\x8b":
        return [f"{what}: not gzip"]
    faults = []
    if data[3] & 0x08:
        faults.append(f"{what}: the gzip header names a file")
    if int.from_bytes(data[4:8], "little") != 0:
        faults.append(f"{what}: the gzip header holds a time")
    return faults


def pe_time_stamp(data: bytes):
    """The COFF header's TimeDateStamp of a Windows program or DLL, or None if not one."""
    if data[:2] != b"MZ" or len(data) < 0x40:
        return None
    at = int.from_bytes(data[0x3C:0x40], "little")
    if data[at:at + 4] != b"PE\0\0":
        return None
    return int.from_bytes(data[at + 8:at + 12], "little")


def content_faults(name: str, data: bytes, epoch: int, forbid: list) -> list:
    faults = []
    if name.endswith(".gz"):
        faults += gzip_faults(data, name)
    stamp = pe_time_stamp(data) if name.lower().endswith((".exe", ".dll")) else None
    if stamp is not None and stamp != epoch:
        faults.append(f"{name}: the program's header is dated {stamp}, not {epoch}")
    for text in forbid:
        for encoded in (text.encode(), text.encode("utf-16-le")):
            if encoded in data:
                faults.append(f"{name}: holds '{text}'")
                break
    return faults


def order_faults(names: list, what: str) -> list:
    key = [n.rstrip("/") for n in names]
    if key != sorted(key):
        return [f"{what}: entries not in name order: {names}"]
    return []


def tar_faults(data: bytes, what: str, epoch: int, forbid: list, programs: tuple) -> list:
    faults = gzip_faults(data, what)
    names = []
    with tarfile.open(fileobj=io.BytesIO(data), mode="r:gz") as tar:
        for m in tar.getmembers():
            names.append(m.name + ("/" if m.isdir() else ""))
            where = f"{what}:{m.name}"
            if m.mtime != epoch:
                faults.append(f"{where}: dated {m.mtime}, not {epoch}")
            if (m.uid, m.gid, m.uname, m.gname) != (0, 0, "root", "root"):
                faults.append(f"{where}: owned by {m.uname}({m.uid}):{m.gname}({m.gid})")
            runs = m.isdir() or m.name.removeprefix("./").startswith(programs)
            mode = FOLDER_OR_PROGRAM if runs else OTHER
            if m.mode != mode:
                faults.append(f"{where}: mode {m.mode:o}, not {mode:o}")
            if m.isfile():
                faults += content_faults(where, tar.extractfile(m).read(), epoch, forbid)
    return faults + order_faults(names, what)


def deb_faults(path: str, epoch: int, forbid: list) -> list:
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"!<arch>\n":
        return [f"{path}: not an ar archive"]
    faults, members, at = [], [], 8
    while at < len(data):
        header = data[at:at + 60]
        name = header[0:16].decode().strip().rstrip("/")
        mtime, uid, gid = (int(header[a:b].decode().strip() or 0) for a, b in
                           ((16, 28), (28, 34), (34, 40)))
        mode = int(header[40:48].decode().strip(), 8)
        size = int(header[48:58].decode().strip())
        members.append((name, data[at + 60:at + 60 + size]))
        if (mtime, uid, gid, mode) != (epoch, 0, 0, 0o100644):
            faults.append(f"{name}: ar entry dated {mtime}, owner {uid}:{gid}, mode {mode:o}")
        at += 60 + size + (size & 1)
    names = [n for n, _ in members]
    if names != ["debian-binary", "control.tar.gz", "data.tar.gz"]:
        return faults + [f"{path}: members {names}"]
    faults += tar_faults(members[1][1], "control.tar.gz", epoch, forbid, programs=())
    faults += tar_faults(members[2][1], "data.tar.gz", epoch, forbid, programs=("usr/bin/",))
    return faults


def zip_faults(path: str, epoch: int, forbid: list) -> list:
    faults, names = [], []
    with open(path, "rb") as f:
        raw = f.read()
    with zipfile.ZipFile(path) as z:
        if z.comment:
            faults.append(f"{path}: has a comment")
        for info in z.infolist():
            names.append(info.filename)
            where = f"zip:{info.filename}"
            # A zip's time is local time to the even second: written in UTC, rounded up.
            dated = calendar.timegm(info.date_time + (0, 0, 0))
            if not 0 <= dated - epoch <= 1:
                faults.append(f"{where}: dated {info.date_time}, not {epoch} in UTC")
            local_extra = int.from_bytes(raw[info.header_offset + 28:info.header_offset + 30],
                                         "little")
            if info.extra or local_extra:
                faults.append(f"{where}: has extra fields (owner, other times)")
            runs = info.is_dir() or info.filename.lower().endswith(".exe")
            mode = (0o040000 if info.is_dir() else 0o100000) | (FOLDER_OR_PROGRAM if runs
                                                                   else OTHER)
            if info.create_system != 3 or info.external_attr >> 16 != mode:
                faults.append(f"{where}: mode {info.external_attr >> 16:o}, not {mode:o}")
            if not info.is_dir():
                faults += content_faults(where, z.read(info), epoch, forbid)
    return faults + order_faults(names, path)


def check(path: str, epoch: int, forbid: list) -> list:
    if path.endswith(".deb"):
        return deb_faults(path, epoch, forbid)
    if path.endswith(".zip"):
        return zip_faults(path, epoch, forbid)
    return [f"{path}: neither a .deb nor a .zip"]


def pack_deb(cpack: str, build: str, out: str, epoch: int, umask: int, tz: str) -> str:
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch), TZ=tz)
    result = subprocess.run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"),
                             "-G", "DEB", "-B", out], cwd=build, env=env,
                            preexec_fn=lambda: os.umask(umask), capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"cpack failed:\n{result.stdout}{result.stderr}")
    debs = [f for f in os.listdir(out) if f.endswith(".deb")]
    if len(debs) != 1:
        sys.exit(f"cpack left {debs} in {out}")
    return os.path.join(out, debs[0])


def deb_twice(cpack: str, build: str, work: str) -> list:
    epoch = 1767096000  # 2025-12-30 12:00 UTC: any fixed time does
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shm = "/dev/shm"
    elsewhere = tempfile.mkdtemp(prefix="tovi-deb-", dir=shm if os.access(shm, os.W_OK)
                                 else work)
    faults = ["not packed"]
    try:
        first = pack_deb(cpack, build, os.path.join(work, "first"), epoch, 0o022, "UTC")
        second = pack_deb(cpack, build, elsewhere, epoch, 0o077, "Pacific/Chatham")
        with open(first, "rb") as a, open(second, "rb") as b:
            faults = [] if a.read() == b.read() else [
                f"packed twice, the two differ: {first} and {second} (kept)"]
        faults += check(first, epoch, [])
    finally:
        if not faults:
            shutil.rmtree(elsewhere, ignore_errors=True)
    return faults


def main() -> int:
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    one = sub.add_parser("check")
    one.add_argument("package")
    one.add_argument("--epoch", type=int, required=True)
    one.add_argument("--forbid", action="append", default=[])
    twice = sub.add_parser("deb-twice")
    twice.add_argument("--cpack", required=True)
    twice.add_argument("--build", required=True)
    twice.add_argument("--work", required=True)
    args = parser.parse_args()
    if args.command == "check":
        faults = check(args.package, args.epoch, args.forbid)
    else:
        faults = deb_twice(args.cpack, args.build, args.work)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
