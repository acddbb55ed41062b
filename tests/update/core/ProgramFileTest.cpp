/*
 * Checks update::isCompleteProgram against a real program for this machine and against damaged or
 * foreign variants of it. Each case's bytes are written to a temporary file named after the case,
 * and only the untouched copy may count as a program. A missing path and a folder must not count
 * either.
 */
#include "update/core/ProgramFile.h"

#include "tests/update/UpdaterFixture.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <elf.h>

using updatertest::program;
using updatertest::writeFile;

TEST(ProgramFile, OnlyAWholeProgramForThisMachineIsOne)
{
    const QByteArray whole = program("tag");
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(whole.constData());
    // This is where the section header table ends. program() appends its tag after that point, so
    // a copy cut one byte short of it lacks part of the table.
    const qsizetype sectionsEnd = qsizetype(header->e_shoff + header->e_shnum * sizeof(Elf64_Shdr));
    ASSERT_LE(sectionsEnd, whole.size());
    // Returns a copy of the whole program with the given bytes written over it at an offset,
    // leaving its length unchanged.
    auto patched = [&](qsizetype at, QByteArray bytes) { return QByteArray(whole).replace(at, bytes.size(), bytes); };
    char otherMachine[2];
    // e_machine is two bytes wide; they are written low byte first, to match a little-endian
    // header.
    qToLittleEndian<quint16>(EM_AARCH64, otherMachine);

    const struct {
        const char* what;
        QByteArray bytes;
        bool isProgram;
    } cases[] = {
        {"whole", whole, true},
        {"cut in the middle", whole.left(whole.size() / 2), false},
        {"cut one byte into the section table", whole.left(sectionsEnd - 1), false},
        {"cut after the headers only", whole.left(qsizetype(header->e_phoff + header->e_phnum * sizeof(Elf64_Phdr))), false},
        {"an error page", "<html><body>Not Found</body></html>", false},
        {"a script", "#!/bin/sh\necho new\n", false},
        {"empty", {}, false},
        {"another machine", patched(offsetof(Elf64_Ehdr, e_machine), QByteArray(otherMachine, 2)), false},
        {"32-bit", patched(EI_CLASS, QByteArray(1, ELFCLASS32)), false},
        {"no program headers", patched(offsetof(Elf64_Ehdr, e_phnum), QByteArray(2, '\0')), false},
        {"a relocatable object", patched(offsetof(Elf64_Ehdr, e_type), QByteArray("\x01\x00", 2)), false},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.what);
        writeFile(path, c.bytes);
        EXPECT_EQ(update::isCompleteProgram(path), c.isProgram) << c.what;
    }
    EXPECT_FALSE(update::isCompleteProgram(dir.filePath("missing")));
    EXPECT_FALSE(update::isCompleteProgram(dir.path()));
}
