// What a publish decides on its way, beside its settings, which stay as
// they were planned: whether noforce still holds after corvine, and which
// areas corvine left due.
#pragma once

#include "publisher/run/due_areas.h"

namespace publisher {

/// The run's decisions, made before the areas and read by them.
struct Decisions {
  bool noforce = false;  // noforce given, and corvine has not just run
  DueAreas due;          // made even with noforce while due
};

}  // namespace publisher
