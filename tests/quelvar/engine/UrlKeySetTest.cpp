#include "quelvar/engine/UrlKeySet.h"

#include <QSet>

#include <gtest/gtest.h>

// Inserts, removals and tests in a random order, across many growths of the table, answer
// as a plain set does: a removal that closes a run of neighbours must leave every other key
// reachable.
TEST(UrlKeySet, AnswersAsAPlainSetThroughGrowthAndRemovals)
{
    QList<QByteArray> pool = {QByteArray(), QByteArray("a"), QByteArray("ab"), QByteArray("a\0b", 3),
                              QByteArray("a\0c", 3), QByteArray(300, 'x')};
    for (int i = 0; i < 6000; ++i)
        pool << "http://h/s" + QByteArray::number(i % 10) + "/p" + QByteArray::number(i) + ".html";

    UrlKeySet set;
    QSet<QByteArray> plain;
    quint32 seed = 7;
    const auto next = [&seed](quint32 below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % below;
    };
    for (int step = 0; step < 60000; ++step) {
        const QByteArray& key = pool[qsizetype(next(quint32(pool.size())))];
        // Inserts first, as a crawl finds links, then removals among them.
        const quint32 roll = next(10);
        if (roll < (step < 20000 ? 7u : 3u)) {
            const bool added = !plain.contains(key);
            plain.insert(key);
            ASSERT_EQ(set.insert(key), added) << step;
        } else if (roll < 7) {
            ASSERT_EQ(set.remove(key), plain.remove(key)) << step;
        } else {
            // The read-ahead changes nothing and reads nothing outside the set, however full.
            const quint64 hash = UrlKeySet::hashOf(key);
            set.readAheadSlot(hash);
            set.readAheadKey(key, hash);
            ASSERT_EQ(set.contains(key, hash), plain.contains(key)) << step;
        }
        ASSERT_EQ(set.size(), plain.size()) << step;
    }
    for (const QByteArray& key : std::as_const(pool))
        ASSERT_EQ(set.contains(key), plain.contains(key)) << key.constData();

    set.clear();
    set.readAheadSlot(UrlKeySet::hashOf(pool.last()));
    set.readAheadKey(pool.last(), UrlKeySet::hashOf(pool.last()));
    EXPECT_EQ(set.size(), 0);
    EXPECT_FALSE(set.contains(pool.last()));
    EXPECT_FALSE(set.remove(pool.last()));
    EXPECT_TRUE(set.insert(pool.last())) << "usable again after clear";
}
