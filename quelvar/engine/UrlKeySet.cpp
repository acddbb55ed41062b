/*
 * Implements the byte-key set as an open-addressing table with linear probing over a power-of-two
 * slot array. Keys lie back to back in one byte block as a 4-byte length followed by their bytes.
 * insert grows the table before it would pass half full, and remove moves later slots back instead
 * of marking removed ones. The read-ahead calls only prefetch the slot and key that contains will
 * read.
 */
#include "quelvar/engine/UrlKeySet.h"

#include <QHashFunctions>

#include <cstring>

namespace {

// The first insert allocates 1024 slots. A new set has no slots at all, which is why contains and
// the read-aheads test m_size first.
constexpr size_t kFirstSlots = 1024;

} // namespace

quint64 UrlKeySet::hashOf(QByteArrayView key)
{
    const quint64 hash = qHash(key, QHashSeed::globalSeed());
    // A key whose hash comes out 0 is stored with hash 1; it probes alongside keys of hash 1 and
    // is told apart by its bytes.
    return hash ? hash : 1; // 0 marks an empty slot
}

QByteArrayView UrlKeySet::keyAt(qsizetype offset) const
{
    quint32 length = 0;
    // memcpy reads the length without assuming alignment, since the lengths of packed keys can
    // fall at any offset.
    std::memcpy(&length, m_keys.constData() + offset, sizeof length);
    return QByteArrayView(m_keys.constData() + offset + qsizetype(sizeof length), qsizetype(length));
}

size_t UrlKeySet::find(QByteArrayView key, quint64 hash) const
{
    const size_t mask = m_slots.size() - 1;
    // The probe starts at the hash's low bits and steps one slot at a time, wrapping. It always
    // ends because the table is at most half full.
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.hash == 0 || (slot.hash == hash && keyAt(slot.offset) == key))
            return i;
    }
}

bool UrlKeySet::contains(QByteArrayView key, quint64 hash) const
{
    return m_size > 0 && m_slots[find(key, hash)].hash != 0;
}

bool UrlKeySet::insert(QByteArrayView key, quint64 hash)
{
    // Growing before the slot is looked up keeps the table at most half full after the insert.
    // With 1024 slots, the insert of the 513th key gives 513 * 2 = 1026 > 1024 and grows the table
    // to 2048.
    if (size_t(m_size + 1) * 2 > m_slots.size())
        grow();
    Slot& slot = m_slots[find(key, hash)];
    if (slot.hash != 0)
        return false;
    const auto length = quint32(key.size());
    slot.hash = hash;
    slot.offset = m_keys.size();
    m_keys.append(reinterpret_cast<const char*>(&length), qsizetype(sizeof length));
    m_keys.append(key);
    ++m_size;
    return true;
}

bool UrlKeySet::remove(QByteArrayView key)
{
    if (m_size == 0)
        return false;
    const size_t mask = m_slots.size() - 1;
    size_t hole = find(key, hashOf(key));
    if (m_slots[hole].hash == 0)
        return false;
    // Moves back each later slot of the run that may stand in the hole, so every key stays
    // reachable from its home slot without marks for removed ones.
    for (size_t next = (hole + 1) & mask; m_slots[next].hash != 0; next = (next + 1) & mask) {
        const size_t home = size_t(m_slots[next].hash) & mask;
        // With mask 7, hole 2 and next 4: a key with home slot 3 gives 1 < 2 and stays where it
        // is. A key with home slot 1 gives 3, which is not less than 2, so it moves into the hole.
        const bool homeAfterHole = ((next - home) & mask) < ((next - hole) & mask);
        if (!homeAfterHole) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    // The last hole becomes empty; the removed key's bytes stay in m_keys.
    m_slots[hole] = Slot();
    --m_size;
    return true;
}

void UrlKeySet::readAheadSlot(quint64 hash) const
{
    if (m_size > 0)
        __builtin_prefetch(&homeSlot(hash));
}

void UrlKeySet::readAheadKey(QByteArrayView key, quint64 hash) const
{
    if (m_size == 0)
        return;
    const Slot& slot = homeSlot(hash);
    if (slot.hash == hash) {
        // Both ends: the key may run into the next cache line.
        const char* at = m_keys.constData() + slot.offset;
        __builtin_prefetch(at);
        // The second prefetch reaches the key's last byte.
        __builtin_prefetch(at + sizeof(quint32) + key.size());
    }
}

void UrlKeySet::clear()
{
    m_slots.clear();
    m_keys.clear();
    m_size = 0;
}

void UrlKeySet::grow()
{
    // The larger table is swapped in and the old slots are placed again by probing alone. Keys in
    // the table are distinct, so their bytes are never compared.
    std::vector<Slot> old(m_slots.empty() ? kFirstSlots : m_slots.size() * 2);
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.hash == 0)
            continue;
        size_t i = size_t(slot.hash) & mask;
        while (m_slots[i].hash != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}
