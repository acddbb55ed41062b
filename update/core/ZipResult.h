#pragma once

namespace update {

// Outcomes of the zip layer; 0 is success. Opening an archive whose directory cannot be
// read gives the reader's own codes instead (-1 no end record or read error, -103 end
// record inconsistent).
enum ZipResult : int {
    ZipOk = 0,
    ZipHandleNotDuplicated = 0x100,
    ZipFileError = 0x200, // archive not found, or destination not created
    ZipReadWriteError = 0x400, // data unreadable, damaged (checksum, size) or not written
    ZipMoreData = 0x600, // extraction into memory: call again for the next part
    ZipHeaderCorrupt = 0x700,
    ZipExtraReadError = 0x800,
    ZipEntryRefused = 0x900, // unsafe name or destination, name too long, link or device
    ZipEntryUnsupported = 0xA00, // encrypted, or a method other than stored and deflated
    ZipTooLarge = 0xB00, // over the entry size, total size or count limits, or the free space
    ZipCancelled = 0xC00, // the caller's cancel flag was set during the extraction
    ZipBadArguments = 0x10000,
    ZipWrongHandleKind = 0x80000,
    ZipAlreadyOpen = 0x1000000,
    ZipNotSeekable = 0x2000000,
    ZipDecompressError = 0x5000000,
};

} // namespace update
