#include "deadlines.h"

#include <algorithm>

namespace qrx {

int DeadlineList::add(std::uint64_t due, std::uint64_t period, std::function<void()> onDue)
{
    const int id = m_nextId++;
    m_entries.push_back(Entry { id, due, period, std::make_shared<const std::function<void()>>(std::move(onDue)) });
    return id;
}

int DeadlineList::addMark(std::uint64_t due)
{
    const int id = m_nextId++;
    m_entries.push_back(Entry { id, due, 0, nullptr });
    return id;
}

DeadlineList::Entry* DeadlineList::find(int id)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == m_entries.end() ? nullptr : &*it;
}

void DeadlineList::rearm(int id, std::uint64_t due)
{
    if (Entry* entry = find(id))
        entry->due = due;
}

void DeadlineList::remove(int id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

std::uint64_t DeadlineList::due(int id) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
    return it == m_entries.end() ? kNever : it->due;
}

std::uint64_t DeadlineList::next() const
{
    std::uint64_t next = kNever;
    for (const Entry& e : m_entries)
        next = std::min(next, e.due);
    return next;
}

std::uint64_t DeadlineList::nextCall() const
{
    std::uint64_t next = kNever;
    for (const Entry& e : m_entries) {
        if (e.onDue)
            next = std::min(next, e.due);
    }
    return next;
}

std::uint64_t DeadlineList::runNext(std::uint64_t limit)
{
    // Entries are kept in the order they were added, so the first of equal times is the older.
    Entry* earliest = nullptr;
    for (Entry& e : m_entries) {
        if (e.onDue && e.due <= limit && (!earliest || e.due < earliest->due))
            earliest = &e;
    }
    if (!earliest)
        return kNever;
    const std::uint64_t due = earliest->due;
    // The callback may add or remove entries: nothing of the list is held across it.
    std::shared_ptr<const std::function<void()>> onDue = earliest->onDue;
    if (earliest->period == 0)
        remove(earliest->id);
    else
        earliest->due += earliest->period;
    ++m_calls;
    (*onDue)();
    return due;
}

bool DeadlineList::periodic() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.onDue && e.period > 0; });
}

void DeadlineList::runDue(std::uint64_t limit)
{
    while (runNext(limit) != kNever) {
    }
}

} // namespace qrx
