#pragma once

#include <cstddef>

namespace engine {

// A frame's loops over many nodes (the action manager's targets, a transform pass's entries) reach
// each node through an entry, a load that depends on another. Once there are more nodes than the
// core's cache holds with what those loops read beside them (about 150 bytes a node), the node a few
// entries on is fetched early; with fewer, the fetches only cost instructions (measured: no faster at
// 2,000 nodes, bullets' 2,300 slower).
constexpr std::size_t kFetchAheadFrom = 4096;
constexpr std::size_t kFetchAhead = 8;

// Calls `step(i)` for i from `first` to `count`, going on after the index it returns (a step may
// cover several entries); with `count` from kFetchAheadFrom, first fetches `nodeAt(i + kFetchAhead)`.
template <typename Index, typename NodeAt, typename Step>
inline void walkFetchingAhead(Index first, Index count, NodeAt nodeAt, Step step)
{
    if (count >= kFetchAheadFrom) {
        for (Index i = first; i < count; ++i) {
            if (i + kFetchAhead < count) __builtin_prefetch(nodeAt(i + kFetchAhead), 1);
            i = step(i);
        }
    } else {
        for (Index i = first; i < count; ++i) i = step(i);
    }
}

}  // namespace engine
