#pragma once

#include <QListWidget>

// A list whose horizontal scroll range follows its widest item.
class CIntelligentHorizontalListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CIntelligentHorizontalListBox(QWidget* parent = nullptr);

    // Called after the items changed: the scroll range becomes the widest item's width (0 for
    // an empty list), which is returned.
    int UpdateHorizontalExtent();
};
