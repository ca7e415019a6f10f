// Work over many independent items on a few threads at once: the board
// pages read every listing of the board, and on a large board the reading,
// not the writing, would set their pace.
#pragma once

#include <cstddef>
#include <functional>

namespace publisher {

/// Calls `work` once for each index below `count`, on up to `threads`
/// threads (the calling thread one of them), and returns when every call
/// has returned. With one thread the calls are made in order on the caller.
/// `work` must not throw; calls for different indexes must share nothing
/// they change.
void ForEachIndex(std::size_t count, int threads,
                  const std::function<void(std::size_t)>& work);

}  // namespace publisher
