/*
 * Builds test archives by sending a JSON list of entries to a Python zipfile script, alters single
 * header fields in the built bytes, runs outside programs, and reads, writes and lists files.
 * makeZip turns every EntrySpec into JSON with its byte fields in base64, and the script decodes
 * them back before writing each entry. patchEntry and entryField find an entry by counting central
 * directory signatures and follow that header's stored offset to the local header. Problems are
 * reported as gtest failures in the calling test.
 */
#include "tests/update/core/ZipFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace ziptest {

namespace {

// Writes the names byte for byte and ORs extra flags into both headers.
const char* const kWriter = R"PY(
import base64, json, sys, zipfile

class RawInfo(zipfile.ZipInfo):
    def _encodeFilenameFlags(self):
        return self.raw_name, self.flag_bits | self.more_flags

with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for e in json.load(sys.stdin):
        raw = base64.b64decode(e['name'])
        info = RawInfo(raw.decode('latin-1'), date_time=tuple(e['time']))
        info.raw_name = raw
        info.more_flags = e['flags']
        info.external_attr = e['attr']
        info.compress_type = zipfile.ZIP_DEFLATED if e['deflate'] else zipfile.ZIP_STORED
        info.extra = base64.b64decode(e['extra'])
        z.writestr(info, base64.b64decode(e['data']))
)PY";

// Where one field sits in a local header and in a central header, and whether it is 2 or 4 bytes
// wide.
struct FieldPlace {
    int local;
    int central;
    int width;
};

// Each central offset is the local one plus 2, because the central header has a two-byte "version
// made by" field before the fields both headers share; CRC, for example, is at 14 locally and 16
// centrally.
FieldPlace placeOf(Field field)
{
    switch (field) {
    case Field::Flags: return {6, 8, 2};
    case Field::Method: return {8, 10, 2};
    case Field::Crc: return {14, 16, 4};
    case Field::CompressedSize: return {18, 20, 4};
    case Field::UncompressedSize: return {22, 24, 4};
    }
    // Reached only with a value outside the enumeration, since the switch has no default.
    return {0, 0, 0};
}

// Offsets of entry `index`'s central and local headers.
std::pair<qsizetype, qsizetype> headersOf(const QByteArray& zip, int index)
{
    const QByteArray signature("PK\x01\x02", 4);
    // Finds the first central header signature; each loop step resumes 4 bytes past the last
    // match, so index 2 gives the third match.
    qsizetype central = zip.indexOf(signature);
    for (int i = 0; i < index && central >= 0; ++i)
        central = zip.indexOf(signature, central + 4);
    if (central < 0)
        return {-1, -1};
    // The four bytes at offset 42 of a central header give the local header's offset from the
    // archive's start, which is byte 0 of what makeZip returns.
    const qsizetype local = qFromLittleEndian<quint32>(zip.constData() + central + 42);
    return {central, local};
}

} // namespace

QByteArray makeZip(const std::vector<EntrySpec>& entries)
{
    QJsonArray spec;
    for (const EntrySpec& e : entries) {
        QJsonObject o;
        // Base64 keeps NULs and bytes that are not UTF-8, such as a Windows-1252 name, intact
        // through the JSON text.
        o["name"] = QString::fromLatin1(e.name.toBase64());
        o["data"] = QString::fromLatin1(e.data.toBase64());
        o["extra"] = QString::fromLatin1(e.extra.toBase64());
        // qint64 keeps attributes with the top bit set, such as kUnixLink, positive; as an int
        // they would turn negative.
        o["attr"] = qint64(e.externalAttributes);
        o["deflate"] = e.deflate;
        o["flags"] = e.extraFlags;
        o["time"] = QJsonArray{e.year, e.month, e.day, e.hour, e.minute, e.second};
        spec.append(o);
    }
    // The archive file goes away with `dir` when the function returns, after readFile has read it
    // into memory.
    QTemporaryDir dir;
    const QString path = dir.filePath("made.zip");
    QProcess python;
    // "-c" runs the script text, and `path` becomes its sys.argv[1].
    python.start("/usr/bin/python3", {"-c", kWriter, path});
    python.write(QJsonDocument(spec).toJson());
    // Closing stdin gives the script end of input, so its json.load can return.
    python.closeWriteChannel();
    python.waitForFinished(60000);
    // On failure the script's error output is added to the message.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return readFile(path);
}

void run(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    // A fatal failure here returns only from run; the calling test goes on unless it checks for
    // fatal failures.
    ASSERT_TRUE(process.waitForFinished(600000)) << program.toStdString();
    ASSERT_EQ(process.exitCode(), 0)
        << program.toStdString() << ": " << process.readAllStandardError().toStdString();
}

// For a 2-byte field only the low 16 bits of `value` are written.
void patchEntry(QByteArray* zip, int index, Field field, quint32 value)
{
    const auto [central, local] = headersOf(*zip, index);
    ASSERT_GE(central, 0);
    const FieldPlace place = placeOf(field);
    // Both copies are written, the local one first, so the two headers keep agreeing.
    for (const qsizetype at : {local + place.local, central + place.central}) {
        if (place.width == 2)
            qToLittleEndian<quint16>(quint16(value), zip->data() + at);
        else
            qToLittleEndian<quint32>(value, zip->data() + at);
    }
}

// Read from the central header only.
quint32 entryField(const QByteArray& zip, int index, Field field)
{
    const qsizetype central = headersOf(zip, index).first;
    const FieldPlace place = placeOf(field);
    return place.width == 2 ? qFromLittleEndian<quint16>(zip.constData() + central + place.central)
                            : qFromLittleEndian<quint32>(zip.constData() + central + place.central);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so the caller's comparison fails rather
    // than the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders first, so nested paths such as "in/sub/deep/b.bin" can be
    // written at once.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QStringList listTree(const QString& folder)
{
    QStringList paths;
    // Hidden and System also list dot files and special files such as FIFOs.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    // Sorted so comparisons do not depend on the order the file system lists entries in.
    paths.sort();
    return paths;
}

QByteArray utBlock(quint8 flags, const std::vector<qint32>& times)
{
    QByteArray block("UT");
    char size[2];
    // The size counts the flag byte and four bytes per time: flags 7 with three times gives 13,
    // for a 17-byte block.
    qToLittleEndian<quint16>(quint16(1 + 4 * times.size()), size);
    block.append(size, 2);
    block.append(char(flags));
    // Only the times given are written, whatever the flags claim, so a block can promise more
    // times than it holds.
    for (qint32 t : times) {
        char le[4];
        qToLittleEndian<qint32>(t, le);
        block.append(le, 4);
    }
    return block;
}

} // namespace ziptest
