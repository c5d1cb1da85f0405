#pragma once
// Every deadline of one event loop — window timers, periodic timers, joystick capture, the sound
// device's close — in one list on the backend's clock, which the loop's thread alone uses.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qrx {

class DeadlineList {
public:
    static constexpr std::uint64_t kNever = UINT64_MAX;

    // An entry due at `due`. With a period, onDue runs at due, due + period, due + 2 × period, …
    // (a late loop catches up one call per period, the grid never drifts); with period 0 it runs
    // once and the entry is gone before the call. Returns an id > 0.
    int add(std::uint64_t due, std::uint64_t period, std::function<void()> onDue);
    // A deadline without a callback (a window timer): it wakes the loop at `due` and stays due
    // until it is rearmed or removed.
    int addMark(std::uint64_t due);
    void rearm(int id, std::uint64_t due);
    // Nothing of the entry runs afterwards; allowed from any callback, the entry's own included.
    void remove(int id);
    // The entry's next due time; kNever when there is no such entry.
    std::uint64_t due(int id) const;
    // The earliest due time of any entry, or of an entry with a callback; kNever when none.
    std::uint64_t next() const { return earliest(false); }
    std::uint64_t nextCall() const { return earliest(true); }
    // Runs the one callback due earliest, if it is due by `limit` (equal times: the older entry
    // first), and moves its entry on. Returns its due time, or kNever when none was due.
    std::uint64_t runNext(std::uint64_t limit);
    // Runs every callback due by `limit`, in due order.
    void runDue(std::uint64_t limit);
    // How many callbacks have run so far.
    std::uint64_t callsMade() const { return m_calls; }
    // Some entry repeats with a period (a tick runs).
    bool periodic() const;

private:
    struct Entry {
        int id = 0;
        std::uint64_t due = 0;
        std::uint64_t period = 0;
        std::shared_ptr<const std::function<void()>> onDue;  // null for a mark
    };
    std::uint64_t earliest(bool callsOnly) const;
    std::vector<Entry> m_entries;  // a handful: a scan is cheaper than any ordered container
    int m_nextId = 1;
    std::uint64_t m_calls = 0;
};

} // namespace qrx
