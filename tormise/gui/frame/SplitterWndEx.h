#pragma once

#include <QSplitter>

#include <vector>

// A static splitter with thin, flat, light bars and a border of the same colour. The owner
// gives the first panes their ideal sizes; a pane below its minimum is hidden and its room
// goes to its neighbour, the way the frame's splitters have always sized their panes.
class CSplitterWndEx : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kBarWidth = 5;
    static constexpr int kBorder = 2;
    static constexpr int kMinimumPane = 50;
    static constexpr unsigned kBarColour = 0xD8E9EC; // 0x00BBGGRR

    explicit CSplitterWndEx(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The ideal size of every pane but the last (which takes the rest), each with the
    // minimum kMinimumPane; the panes are sized at once.
    void SetIdealSizes(const std::vector<int>& ideal);
    // The panes' current sizes along the split.
    std::vector<int> paneSizes() const;
    // The room the panes share: the splitter's length less its borders.
    int availableLength() const;

    // The sizes the rule gives for `available` pixels with `gap` between panes: ideal sizes
    // of every pane but the last, one minimum for each pane. Sizes along the split; a hidden
    // pane is 0.
    static std::vector<int> SplitSizes(int available, int gap, const std::vector<int>& ideal, int minimum);

signals:
    // After the splitter has taken its new size and spread it over its panes its own way.
    void resized();

protected:
    QSplitterHandle* createHandle() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
