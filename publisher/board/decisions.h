// What a publish decides on its way, beside its settings, which stay as
// they were planned: whether noforce still holds after corvine, and which
// areas corvine left due (kept in the state folder by run/due_areas).
#pragma once

#include <algorithm>
#include <vector>

namespace publisher {

/// What the state folder says of the areas' due marks.
struct DueAreas {
  bool marked = false;                   // the mark is there
  std::vector<unsigned long long> done;  // areas noted since, ascending

  /// Whether the area must be made even with noforce.
  bool IsDue(unsigned long long number) const {
    return marked && !std::binary_search(done.begin(), done.end(), number);
  }
};

/// The run's decisions, made before the areas and read by them.
struct Decisions {
  bool noforce = false;  // noforce given, and corvine has not just run
  DueAreas due;          // made even with noforce while due
};

}  // namespace publisher
