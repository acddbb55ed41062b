// The report list at the size a crawl gives: 40,000 rows appended, sorted and a full viewport
// of 300-character addresses painted into a 200-pixel column. Beside it, the same work on Qt's
// stock QTreeView over a QStandardItemModel, in the same run.
#include "skin/NListCtrlEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>

namespace {

// The rows appended to each list; address() also uses it to bound the path number.
constexpr int kRows = 40000;

// The path number i * 7919 % kRows does not follow row order, so sorting has work to do: i = 1
// gives 7919, i = 6 gives 7514. Sections are added until the text reaches 300 characters, and
// left(300) cuts it to exactly 300.
QString address(int i)
{
    QString text = QStringLiteral("http://www.example.com/%1/").arg(i * 7919 % kRows);
    while (text.size() < 300)
        text += QStringLiteral("section-%1/").arg(i % 97);
    return text.left(300);
}

// Each call restarts the timer, so consecutive calls time consecutive steps.
double ms(QElapsedTimer& t)
{
    const double v = t.nsecsElapsed() / 1e6;
    t.restart();
    return v;
}

// repaint() paints at once instead of queueing; processEvents() then runs whatever the paint left
// pending.
void paintViewport(QAbstractScrollArea& view)
{
    view.viewport()->repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept; otherwise offscreen lets the run go
    // without a display.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    QStringList texts;
    texts.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        texts << address(i);

    CNListCtrlEx ours;
    ours.resize(260, 800);
    ours.InsertColumn(0, "URL", LVCFMT_LEFT, 200);
    ours.SetStripedRows(1);
    // Showing and settling before the timer starts keeps the first layout out of the append time.
    ours.show();
    QApplication::processEvents();
    QElapsedTimer t;
    t.start();
    // Building the rows is inside the append time, just as creating the QStandardItems is for the
    // peer.
    std::vector<CListRowsModel::Row> rows(kRows);
    for (int i = 0; i < kRows; ++i) {
        rows[size_t(i)].cells = QStringList{texts[i]};
        rows[size_t(i)].data = i;
    }
    ours.AppendItems(std::move(rows));
    // Events are run before reading the time, so deferred work from the append or sort is counted.
    QApplication::processEvents();
    const double oursAppend = ms(t);
    ours.SortItems(0);
    QApplication::processEvents();
    const double oursSort = ms(t);
    paintViewport(ours);
    const double oursPaint = ms(t);

    QStandardItemModel model;
    QTreeView peer;
    peer.setModel(&model);
    peer.setUniformRowHeights(true);
    peer.setRootIsDecorated(false);
    peer.setTextElideMode(Qt::ElideRight);
    peer.resize(260, 800);
    model.setColumnCount(1);
    peer.setColumnWidth(0, 200);
    peer.show();
    QApplication::processEvents();
    // The timer kept running through the peer's set-up, so it is restarted here.
    t.restart();
    QList<QStandardItem*> items;
    items.reserve(kRows);
    for (int i = 0; i < kRows; ++i)
        items << new QStandardItem(texts[i]);
    model.insertColumn(0, items);
    QApplication::processEvents();
    const double peerAppend = ms(t);
    model.sort(0);
    QApplication::processEvents();
    const double peerSort = ms(t);
    paintViewport(peer);
    const double peerPaint = ms(t);

    std::printf("%-28s %12s %12s %8s\n", "40,000 rows", "ours (ms)", "QTreeView", "ratio");
    // A ratio above 1 means ours took longer than QTreeView.
    auto line = [](const char* what, double a, double b) { std::printf("%-28s %12.1f %12.1f %8.2f\n", what, a, b, a / b); };
    line("append", oursAppend, peerAppend);
    line("sort", oursSort, peerSort);
    line("paint one viewport", oursPaint, peerPaint);
    return 0;
}
