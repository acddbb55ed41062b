// The URL filter at a crawl's size: 40,000 addresses in a page's list, a path pattern that
// finds 10,000 of them, and the move of every hit into the list of removed addresses, with
// the real dialog and lists. Beside it, `grep -c` counts the same pattern over the same
// addresses in a file, in the same run.
#include "quelvar/gui/dialogs/DlgMainFilter.h"

#include "skin/NListCtrlEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRows = 40000;
constexpr int kHitEvery = 4; // every fourth address lies under /Archive/

QString address(int i)
{
    const QString folder = i % kHitEvery == 0 ? QStringLiteral("Archive") : QStringLiteral("section-%1").arg(i % 97);
    return QStringLiteral("http://www.example.com/%1/%2/page-%3.html").arg(folder).arg(i % 211).arg(i);
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("addresses.txt"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    CNListCtrlEx added;
    CNListCtrlEx deleted;
    for (CNListCtrlEx* list : {&added, &deleted}) {
        for (int column = 0; column < 4; ++column)
            list->InsertColumn(column, QString::number(column), LVCFMT_LEFT, 200);
        list->resize(800, 600);
        list->show();
    }
    std::vector<CListRowsModel::Row> rows;
    rows.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        const QString text = address(i);
        out.write(text.toUtf8() + '\n');
        rows.push_back({{text, QStringLiteral("0.5"), QStringLiteral("2026-01-01"), QStringLiteral("Daily")}, i});
    }
    out.close();
    added.AppendItems(std::move(rows));
    QApplication::processEvents();

    const QString pattern = QStringLiteral("*/archive/*");
    CDlgMainFilter dialog;
    dialog.SetLists(&added, &deleted);
    dialog.pathRadio()->setChecked(true);
    dialog.pathEdit()->setText(pattern);
    QElapsedTimer timer;
    timer.start();
    dialog.OnSearch();
    const double searchMs = timer.nsecsElapsed() / 1e6;
    const int hits = dialog.hitList()->GetItemCount();
    timer.restart();
    dialog.OnMove();
    QApplication::processEvents();
    const double moveMs = timer.nsecsElapsed() / 1e6;
    const double oursMs = searchMs + moveMs;

    // grep: the same addresses, the same pattern (case ignored, "*" as ".*").
    timer.restart();
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("^.*/archive/.*$"), file});
    grep.waitForFinished(-1);
    const double grepMs = timer.nsecsElapsed() / 1e6;
    const int grepHits = grep.readAllStandardOutput().trimmed().toInt();

    std::printf("rows %d, pattern %s\n", kRows, qPrintable(pattern));
    std::printf("filter dialog: %d hits, search %.1f ms + move %.1f ms = %.1f ms (source %d rows, target %d rows after)\n",
                hits, searchMs, moveMs, oursMs, added.GetItemCount(), deleted.GetItemCount());
    std::printf("grep -c -i:    %d hits, %.1f ms (process start included)\n", grepHits, grepMs);
    std::printf("ratio filter dialog / grep: %.2f\n", oursMs / grepMs);
    return hits == grepHits && deleted.GetItemCount() == hits ? 0 : 2;
}
