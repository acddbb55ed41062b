#pragma once

#include <QAbstractListModel>
#include <QString>

#include <deque>
#include <vector>

namespace tormise {

// The lines of the protocol log, newest last. Lines arrive in batches, each one insertion;
// beyond the limit the oldest go, in one removal, so the log never grows without bound.
class InfoLogModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 50000;
    static constexpr int kFlagsRole = Qt::UserRole;

    struct Line {
        QString text;
        int flags = 0;
    };

    explicit InfoLogModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void appendLines(std::vector<Line> lines);
    void clear();
    void setLimit(int limit);
    int limit() const { return m_limit; }
    // Lines ever appended, also those the limit has let go.
    qint64 appendedCount() const { return m_appended; }
    QStringList texts() const;

private:
    void removeOldest(std::size_t count);

    std::deque<Line> m_lines;
    int m_limit = kDefaultLimit;
    qint64 m_appended = 0;
};

} // namespace tormise
