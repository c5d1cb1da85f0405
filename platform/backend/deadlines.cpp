/*
 * Keeps timed entries in an unsorted vector and finds the earliest by scanning it. The loop asks
 * for the next due time, moves or reads its clock, then runs what is due through runNext or
 * runDue. Marks take part only in the first step: having no callback, they are passed over when
 * calls are made.
 */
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

namespace {

template<typename Entries>
auto* Find(Entries& entries, int id)
{
    auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
    return it == entries.end() ? nullptr : &*it;
}

} // namespace

void DeadlineList::rearm(int id, std::uint64_t due)
{
    if (Entry* entry = Find(m_entries, id))
        entry->due = due;
}

void DeadlineList::remove(int id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

std::uint64_t DeadlineList::due(int id) const
{
    const Entry* entry = Find(m_entries, id);
    return entry ? entry->due : kNever;
}

std::uint64_t DeadlineList::earliest(bool callsOnly) const
{
    std::uint64_t next = kNever;
    for (const Entry& e : m_entries) {
        // Marks must be left out for callers that loop until nothing is due: a mark stays due
        // after its time, so such a loop would not end.
        if (e.onDue || !callsOnly)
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
    // A periodic entry steps from its old due time, not from the clock: due at 100 with period 30
    // and served at 170, it runs for 100, 130 and 160, then waits for 190.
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

// The list is scanned afresh for each call, so an entry that a callback adds with a due time
// within limit still runs in this same loop.
void DeadlineList::runDue(std::uint64_t limit)
{
    while (runNext(limit) != kNever) {
    }
}

} // namespace qrx
