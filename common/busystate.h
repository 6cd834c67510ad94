#pragma once

// Whether a pass started from a button is running. The program asks this, never the pointer.
class BusyState
{
public:
    bool busy() const { return m_depth > 0; }

    class Guard
    {
    public:
        explicit Guard(BusyState& state) : m_state(state) { ++m_state.m_depth; }
        ~Guard() { --m_state.m_depth; }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        BusyState& m_state;
    };

private:
    int m_depth = 0;
};
