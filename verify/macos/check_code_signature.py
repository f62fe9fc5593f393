#!/usr/bin/env python3
"""check_code_signature.py <file>: the Mach-O file carries a code signature
(LC_CODE_SIGNATURE) whose CodeDirectory hashes, with SHA-256, every page of
the file up to the signature, and every hash matches the file's bytes. macOS
refuses arm64 code that is not signed so; ld64.lld signs ad hoc."""
import hashlib
import struct
import sys

MH_MAGIC_64 = 0xFEEDFACF
LC_CODE_SIGNATURE = 0x1D
CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
CS_HASHTYPE_SHA256 = 2


def fail(path, message):
    print(f"{path}: {message}")
    sys.exit(1)


def signature_range(data, path):
    """(offset, size) of the signature, from the load commands."""
    magic, _, _, _, ncmds, _, _, _ = struct.unpack_from("<8I", data, 0)
    if magic != MH_MAGIC_64:
        fail(path, "not a 64-bit little-endian Mach-O file")
    at = 32
    for _ in range(ncmds):
        cmd, cmdsize = struct.unpack_from("<2I", data, at)
        if cmd == LC_CODE_SIGNATURE:
            return struct.unpack_from("<2I", data, at + 8)
        at += cmdsize
    fail(path, "no LC_CODE_SIGNATURE")


def code_directory(data, offset, path):
    """The CodeDirectory's offset in the file, from the signature's superblob."""
    magic, _, count = struct.unpack_from(">3I", data, offset)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE:
        fail(path, f"signature magic {magic:#x}, not an embedded signature")
    for index in range(count):
        slot, blob = struct.unpack_from(">2I", data, offset + 12 + 8 * index)
        if slot == CSSLOT_CODEDIRECTORY:
            return offset + blob
    fail(path, "signature without a CodeDirectory")


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    offset, size = signature_range(data, path)
    if offset + size > len(data):
        fail(path, "signature beyond the end of the file")
    cd = code_directory(data, offset, path)
    (magic, _, _, _, hash_offset, _, _, code_slots, code_limit,
     hash_size, hash_type, _, page_shift) = struct.unpack_from(">9I4B", data, cd)
    if magic != CSMAGIC_CODEDIRECTORY:
        fail(path, f"CodeDirectory magic {magic:#x}")
    if hash_type != CS_HASHTYPE_SHA256 or hash_size != 32:
        fail(path, f"hash type {hash_type} of {hash_size} bytes, not SHA-256")
    if code_limit != offset:
        fail(path, f"pages hashed up to {code_limit:#x}, the signature starts at {offset:#x}")
    page = 1 << page_shift
    if code_slots != (code_limit + page - 1) // page or code_slots == 0:
        fail(path, f"{code_slots} page hashes for {code_limit} bytes in pages of {page}")
    for index in range(code_slots):
        start = index * page
        actual = hashlib.sha256(data[start:min(start + page, code_limit)]).digest()
        stored = data[cd + hash_offset + 32 * index:cd + hash_offset + 32 * (index + 1)]
        if actual != stored:
            fail(path, f"page {index} (bytes {start:#x}...) does not match its hash")


if __name__ == "__main__":
    main()
