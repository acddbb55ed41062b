/*
 * Checks whether a file on disk is a whole ELF program for the system this process runs on. The
 * running executable's own ELF header is read once and kept as the reference identity.
 * isCompleteProgram compares the file's identification bytes against that identity and picks the
 * 32- or 64-bit layout from the class. headersInside then checks machine and type, and checks that
 * both header tables and every segment's file bytes fit inside the file's size.
 */
#include "update/core/ProgramFile.h"

#include <QFile>

#include <cstring>
#include <elf.h>
#include <vector>

namespace update {
namespace {

// What "this system" is: the identification bytes and machine of the running executable.
struct Identity {
    unsigned char elfClass = 0;
    unsigned char byteOrder = 0;
    quint16 machine = 0;
};

// True only when the seek works and exactly size bytes arrive, so a short read near the end of a
// cut file counts as failure.
bool readAt(QFile& file, qint64 offset, void* into, qint64 size)
{
    return file.seek(offset) && file.read(static_cast<char*>(into), size) == size;
}

const Identity& thisSystem()
{
    // Built once on first use and kept for the process. If the running executable cannot be read,
    // every field stays zero, and isCompleteProgram then refuses every file, because class 0
    // matches neither the 64- nor the 32-bit branch.
    static const Identity identity = [] {
        Identity own;
        QFile self(QStringLiteral("/proc/self/exe"));
        unsigned char header[EI_NIDENT + 4] = {};
        if (self.open(QIODevice::ReadOnly) && readAt(self, 0, header, sizeof header)) {
            own.elfClass = header[EI_CLASS];
            own.byteOrder = header[EI_DATA];
            // In the ELF header, e_machine follows the identification bytes and the two-byte
            // e_type field. It is copied in native byte order, which matches how headersInside
            // reads it from files already checked to share this byte order.
            std::memcpy(&own.machine, header + EI_NIDENT + 2, sizeof own.machine);
        }
        return own;
    }();
    return identity;
}

template <class Header, class ProgramHeader, class SectionHeader>
bool headersInside(QFile& file, qint64 size)
{
    // Tests that offset plus length fits in the file without adding the two, so no sum can
    // overflow. For example, with size 1000, offset 900 and length 200, the test is 200 <= 100,
    // which fails.
    auto inside = [size](quint64 offset, quint64 length) {
        return offset <= quint64(size) && length <= quint64(size) - offset;
    };
    Header header{};
    if (!readAt(file, 0, &header, sizeof header) || header.e_machine != thisSystem().machine
        || (header.e_type != ET_EXEC && header.e_type != ET_DYN))
        return false;
    if (header.e_phnum == 0 || header.e_phentsize != sizeof(ProgramHeader)
        || !inside(header.e_phoff, quint64(header.e_phnum) * sizeof(ProgramHeader)))
        return false;

    // The section table sits at the very end of a linked program: a cut file loses it first.
    if (header.e_shoff == 0 || header.e_shentsize != sizeof(SectionHeader))
        return false;
    quint64 sections = header.e_shnum;
    if (sections == 0) { // more than fit the field: the first section header holds the count
        SectionHeader first{};
        if (!readAt(file, qint64(header.e_shoff), &first, sizeof first))
            return false;
        sections = first.sh_size;
    }
    if (!inside(header.e_shoff, sections * sizeof(SectionHeader)))
        return false;

    std::vector<ProgramHeader> segments(header.e_phnum);
    if (!readAt(file, qint64(header.e_phoff), segments.data(), qint64(segments.size() * sizeof(ProgramHeader))))
        return false;
    // One segment that runs past the end, as after a download that stopped early, fails the whole
    // file.
    for (const ProgramHeader& segment : segments)
        if (!inside(segment.p_offset, segment.p_filesz))
            return false;
    return true;
}

} // namespace

bool isCompleteProgram(const QString& path)
{
    QFile file(path);
    unsigned char ident[EI_NIDENT] = {};
    if (!file.open(QIODevice::ReadOnly) || !readAt(file, 0, ident, sizeof ident))
        return false;
    const Identity& own = thisSystem();
    // All four must equal the running executable's values, so the native Elf structs below can be
    // read straight from the file.
    if (std::memcmp(ident, ELFMAG, SELFMAG) != 0 || ident[EI_VERSION] != EV_CURRENT
        || ident[EI_CLASS] != own.elfClass || ident[EI_DATA] != own.byteOrder)
        return false;
    const qint64 size = file.size();
    if (own.elfClass == ELFCLASS64)
        return headersInside<Elf64_Ehdr, Elf64_Phdr, Elf64_Shdr>(file, size);
    if (own.elfClass == ELFCLASS32)
        return headersInside<Elf32_Ehdr, Elf32_Phdr, Elf32_Shdr>(file, size);
    return false;
}

} // namespace update
