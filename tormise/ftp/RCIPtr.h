#pragma once

#include <atomic>

namespace nsSP {

// Base of a reference-counted holder. The count is atomic because listing records pass from
// the FTP runner thread to the window's thread.
class RCObject {
public:
    void AddReference() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void RemoveReference()
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    void MarkUnshareable() { m_shareable = false; }
    bool IsShareable() const { return m_shareable; }
    bool IsShared() const { return m_count.load(std::memory_order_acquire) > 1; }

protected:
    RCObject() = default;
    RCObject(const RCObject&)
        : m_count(0), m_shareable(true) {}
    RCObject& operator=(const RCObject&) { return *this; }
    virtual ~RCObject() = default;

private:
    std::atomic<int> m_count{0};
    bool m_shareable = true;
};

// Counted pointer to an object that knows nothing of counting: the count lives in a holder
// that owns the object.
template <class T>
class RCIPtr {
public:
    RCIPtr() = default;
    explicit RCIPtr(T* object)
        : m_holder(new CountHolder(object)) { Init(); }
    RCIPtr(const RCIPtr& other)
        : m_holder(other.m_holder) { Init(); }
    RCIPtr(RCIPtr&& other) noexcept
        : m_holder(other.m_holder) { other.m_holder = nullptr; }
    ~RCIPtr()
    {
        if (m_holder)
            m_holder->RemoveReference();
    }

    RCIPtr& operator=(const RCIPtr& other)
    {
        if (m_holder != other.m_holder) {
            CountHolder* old = m_holder;
            m_holder = other.m_holder;
            Init();
            if (old)
                old->RemoveReference();
        }
        return *this;
    }
    RCIPtr& operator=(RCIPtr&& other) noexcept
    {
        if (this != &other) {
            if (m_holder)
                m_holder->RemoveReference();
            m_holder = other.m_holder;
            other.m_holder = nullptr;
        }
        return *this;
    }

    T* get() const { return m_holder ? m_holder->m_object : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    // A holder marked unshareable is copied on the next reference taken to it.
    void MarkUnshareable()
    {
        if (m_holder)
            m_holder->MarkUnshareable();
    }

private:
    struct CountHolder : RCObject {
        explicit CountHolder(T* object)
            : m_object(object) {}
        ~CountHolder() override { delete m_object; }
        CountHolder(const CountHolder&) = delete;
        CountHolder& operator=(const CountHolder&) = delete;
        T* m_object;
    };

    void Init()
    {
        if (!m_holder)
            return;
        if (!m_holder->IsShareable())
            m_holder = new CountHolder(m_holder->m_object ? new T(*m_holder->m_object) : nullptr);
        m_holder->AddReference();
    }

    CountHolder* m_holder = nullptr;
};

} // namespace nsSP
