#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// A set of byte strings for the crawl's duplicate test of links. The bytes of every key lie in
// one block and the table holds only each key's hash and place, so a test reads one slot and,
// when the hashes match, one key, where a set of separately allocated strings reads a node and
// a string spread over the heap. In a big crawl those reads miss the caches; the read-ahead
// lets the tests of a page's links wait for memory together instead of one after the other.
class UrlKeySet {
public:
    // What the calls below with a hash expect: worked out once for all that is asked of a key.
    static quint64 hashOf(QByteArrayView key);

    bool contains(QByteArrayView key) const { return contains(key, hashOf(key)); }
    bool contains(QByteArrayView key, quint64 hash) const;
    // false when the key was there already.
    bool insert(QByteArrayView key) { return insert(key, hashOf(key)); }
    bool insert(QByteArrayView key, quint64 hash);
    // false when the key was not there.
    bool remove(QByteArrayView key);
    void clear();
    qsizetype size() const { return m_size; }

    // Ask the processor for what contains() will read, without waiting for it: the slot where
    // the search starts, then (once that slot has had time to arrive) the key it points at.
    void readAheadSlot(quint64 hash) const;
    void readAheadKey(QByteArrayView key, quint64 hash) const;

private:
    struct Slot {
        quint64 hash = 0; // 0: empty
        qsizetype offset = 0; // of the key's length and bytes in m_keys
    };

    QByteArrayView keyAt(qsizetype offset) const;
    const Slot& homeSlot(quint64 hash) const { return m_slots[size_t(hash) & (m_slots.size() - 1)]; }
    // The slot holding key, or the empty slot where it would go.
    size_t find(QByteArrayView key, quint64 hash) const;
    void grow();

    std::vector<Slot> m_slots; // a power of two, at most half used
    QByteArray m_keys; // each key as its length (4 bytes) and its bytes; removed ones stay
    qsizetype m_size = 0;
};
