/*
 * Compares dotted version texts and formats version numbers. splitVersion turns each text into
 * four digit strings with leading zeros stripped and missing parts "0", and compareNumbers orders
 * two such strings by length and then character by character, which matches numeric order once no
 * leading zero is left. runningProgramFileVersion gives the built-in version only for the running
 * program's own file.
 */
#include "platform/VersionCompare.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QStringList>

#include <array>

namespace platform {

namespace {

// Digits only, one to any length; the numbers are compared as digit strings, so no
// version text can overflow.
[[nodiscard]] bool splitVersion(const QString& text, std::array<QString, 4>* parts)
{
    // A lone empty piece from "" or an empty piece such as the middle of "1..2" is rejected below
    // as well.
    const QStringList pieces = text.split(u'.');
    if (text.isEmpty() || pieces.size() > 4)
        return false;
    parts->fill(QStringLiteral("0"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.isEmpty())
            return false;
        for (QChar c : piece)
            if (c < u'0' || c > u'9')
                return false;
        qsizetype first = 0;
        // Stops before the last character, so "007" becomes "7" and "000" stays "0", never "".
        while (first < piece.size() - 1 && piece[first] == u'0')
            ++first;
        (*parts)[size_t(i)] = piece.mid(first);
    }
    return true;
}

int compareNumbers(const QString& a, const QString& b)
{
    // The longer digit string is the larger number: "10" against "9" returns 1 without comparing
    // characters.
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    const int c = a.compare(b);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

} // namespace

int compareVersions(const QString& a, const QString& b)
{
    std::array<QString, 4> partsA, partsB;
    if (!splitVersion(a, &partsA))
        return -21;
    if (!splitVersion(b, &partsB))
        return -22;
    for (size_t i = 0; i < 4; ++i)
        if (const int c = compareNumbers(partsA[i], partsB[i]); c != 0)
            return c;
    return 0;
}

QString formatFileVersion(int major, int minor, int build, int revision)
{
    // For example (1, 2, 0, 0) gives "1.2" and (0, 0, 0, 0) gives "".
    if (build != 0 || revision != 0)
        return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(build).arg(revision);
    if (major != 0 || minor != 0)
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    return {};
}

QString runningProgramFileVersion(const QString& path, const QString& builtInVersion)
{
    const QString running = programFile();
    // Canonical paths compare the files after links and relative parts are resolved.
    if (path.isEmpty() || running.isEmpty()
        || QFileInfo(path).canonicalFilePath() != QFileInfo(running).canonicalFilePath())
        return {};
    std::array<int, 4> parts{};
    const QStringList pieces = builtInVersion.split(u'.');
    // toInt gives 0 for a piece that is not a number, and parts beyond the text stay 0: "2.5"
    // gives (2, 5, 0, 0) and so "2.5".
    for (qsizetype i = 0; i < pieces.size() && i < 4; ++i)
        parts[size_t(i)] = pieces[i].toInt();
    return formatFileVersion(parts[0], parts[1], parts[2], parts[3]);
}

} // namespace platform
