// Listing parser throughput: 1,000,000 synthetic lines of each form, parsed from memory.
// Beside it, awk pulls the name field out of the same UNIX lines written to a file, as a
// reference for what a plain field splitter manages on this machine.
#include "tormise/ftp/FTPListParse.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QFile>

#include <cstdio>
#include <functional>

namespace {

// Every form gets this many lines, and the awk rate is also divided by it, so it must match the
// number of lines written to the file.
constexpr int kLines = 1000000;

// The whole list is built before any timer starts, so formatting the strings is never part of a
// measured rate; line is called with each i from 0 to kLines - 1.
QStringList makeLines(const std::function<QString(int)>& line)
{
    QStringList lines;
    lines.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
        lines.append(line(i));
    return lines;
}

double parseRate(const char* form, const QStringList& lines)
{
    // One base and one status serve every line of a form, so the loop times parsing and not
    // setting these up.
    nsFTP::ListingTimeBase base;
    nsFTP::CFTPFileStatus status;
    QElapsedTimer timer;
    timer.start();
    // The count is printed beside the rate so a form the parser turns down shows as few accepted
    // lines, not as a fast rate.
    int accepted = 0;
    for (const QString& line : lines)
        accepted += nsFTP::ParseListingLine(line, status, base) ? 1 : 0;
    // Rate is lines over seconds: 1,000,000 lines in 0.5 s gives 2,000,000 lines/s.
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double rate = lines.size() / seconds;
    std::printf("%-8s %9d lines  %7.3f s  %12.0f lines/s  (%d accepted)\n", form, int(lines.size()), seconds, rate,
                accepted);
    return rate;
}

} // namespace

int main()
{
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // i is widened before the multiply because i * 4099 passes the int range; every size is above
    // 5,000,000,000, past 32 bits. Days are space-padded to two places, and odd i get a time while
    // even i get a space-padded year, so that field is always five characters. For i = 1: size
    // 5000004099, Feb, day " 2", 12:34, file_1.dat.
    const QStringList unixLines = makeLines([](int i) {
        return QStringLiteral("-rw-r--r--    1 1000     1000     %1 %2 %3 %4 file_%5.dat")
            .arg(qint64(i) * 4099 + 5000000000LL)
            .arg(QLatin1String(months[i % 12]))
            .arg(1 + i % 28, 2)
            .arg(i % 2 ? QStringLiteral("12:34") : QStringLiteral(" 2019"))
            .arg(i);
    });
    // For i = 2 this gives "+i2.14,m824255904,s26,r," then a tab and file_2.dat.
    const QStringList eplfLines = makeLines(
        [](int i) { return QStringLiteral("+i%1.%2,m%3,s%4,r,\tfile_%1.dat").arg(i).arg(i * 7).arg(824255902 + i).arg(i * 13); });
    // For i = 0: FILE_0.TXT;1, size 0, 1-JAN-1996, 16:00; minutes are zero-padded to two digits
    // and the month is upper case.
    const QStringList vmsLines = makeLines([](int i) {
        return QStringLiteral("FILE_%1.TXT;1  %2  %3-%4-1996 16:%5 [SYSTEM] (RWE,RWE,RE,RE)")
            .arg(i)
            .arg(i % 500)
            .arg(1 + i % 28)
            .arg(QString::fromLatin1(months[i % 12]).toUpper())
            .arg(i % 60, 2, 10, QLatin1Char('0'));
    });
    // For i = 3: "04-04-03  04:03PM" then "      <DIR>" and file_3.htm; every i divisible by 3 is
    // a folder, the rest carry the size i * 31.
    const QStringList dosLines = makeLines([](int i) {
        return QStringLiteral("%1-%2-%3  %4:%5%6  %7 file_%8.htm")
            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
            .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
            .arg(i % 100, 2, 10, QLatin1Char('0'))
            .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
            .arg(i % 60, 2, 10, QLatin1Char('0'))
            .arg(i % 2 ? QStringLiteral("PM") : QStringLiteral("AM"))
            .arg(i % 3 ? QString::number(i * 31) : QStringLiteral("      <DIR>"))
            .arg(i);
    });

    // Only the UNIX rate is kept, since awk reads the same UNIX lines.
    const double unixRate = parseRate("UNIX", unixLines);
    parseRate("EPLF", eplfLines);
    parseRate("VMS", vmsLines);
    parseRate("MS-DOS", dosLines);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("unix.txt")));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The trailing newline ends the last line too, so awk sees all kLines records.
    file.write(unixLines.join(QLatin1Char('\n')).toUtf8() + '\n');
    file.close();
    QProcess awk;
    QElapsedTimer timer;
    // The timer runs from before the process starts, so awk's start-up is inside its figure.
    timer.start();
    // The million printed names go to the null device instead of piling up in QProcess.
    awk.setStandardOutputFile(QProcess::nullDevice());
    // In these lines the ninth whitespace field is the name: permissions, links, owner, group,
    // size, month, day, time or year, name; the day's padding space does not add a field.
    awk.start(QStringLiteral("awk"), {QStringLiteral("{ print $9 }"), file.fileName()});
    // A missing awk, a wait past 120 s or a non-zero exit still ends with 0, so the parse figures
    // above stand.
    if (!awk.waitForFinished(120000) || awk.exitCode() != 0) {
        std::printf("awk       not available\n");
        return 0;
    }
    // A ratio above 1 means the parser handles more lines per second than awk.
    const double awkRate = kLines / (timer.nsecsElapsed() / 1e9);
    std::printf("awk $9   %9d lines  %12.0f lines/s  (UNIX parse / awk = %.2f)\n", kLines, awkRate, unixRate / awkRate);
    return 0;
}
