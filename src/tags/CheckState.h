#pragma once
// A check box's state as the controls hold it: unchecked, checked or partly checked. Stored and
// shown as it is; only a checked box counts as on.

#include <QtGlobal>

class CheckState {
public:
    enum State : quint8 { Unchecked = 0, Checked = 1, PartlyChecked = 2 };

    constexpr CheckState() = default;
    constexpr CheckState(State state) : m_state(state) {}
    // A plain on or off, as a test or a computed default sets it.
    constexpr CheckState(bool on) : m_state(on ? Checked : Unchecked) {}
    // No other number is a check state by accident.
    template <typename T> CheckState(T) = delete;

    constexpr State state() const { return m_state; }
    constexpr bool on() const { return m_state == Checked; }
    constexpr explicit operator bool() const { return on(); }
    constexpr bool operator==(const CheckState&) const = default;

private:
    State m_state = Unchecked;
};
