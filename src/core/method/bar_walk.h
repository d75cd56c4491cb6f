#pragma once

#include <cstddef>
#include <vector>

namespace tickvane {

// The method's lists are built by walks over the bars 0 … current, in order, each keeping what it
// needs of the bars already walked in a small state. A walk is resumed after a step rather than
// started again: the overlay marks it before the current bar (which may be shown only in part and
// is walked again at every recomputation), and at the next recomputation goes back to that mark
// and walks on from there. A list a walk appends to is cut back to its length at the mark; what a
// walk still holds open (a running session, an open zone) stays in its state until it is closed,
// and is added to the list only when the walk finishes.
template <typename State> class Resumable {
public:
    void Mark(size_t listSize)
    {
        marked = state;
        markedSize = listSize;
    }
    // Back to the mark; returns the list length to cut back to.
    size_t Rewind()
    {
        state = marked;
        return markedSize;
    }
    void Restart()
    {
        state = State {};
        marked = State {};
        markedSize = 0;
    }

protected:
    State state;

private:
    State marked;
    size_t markedSize = 0;
};

template <typename T> void CutBack(std::vector<T>& list, size_t size)
{
    if (list.size() > size)
        list.resize(size);
}

} // namespace tickvane
