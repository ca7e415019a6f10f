// The publisher's run: corvine, then quilldex per area, then the board's
// own pages, with every page going live only when it is complete.
#pragma once

#include <string>
#include <string_view>

#include "publisher/options.h"

namespace publisher {

inline constexpr int kExitUsage = 2;

/// Runs the whole job of the command line and gives the exit status: 0 when
/// every area was made or skipped by noforce, 1 when corvine or an area
/// failed (or --check found something), 2 for a wrong command line.
int Publish(const Options& given);

/// A program's console text after its banner (which ends with its seventh
/// line and an empty eighth), CR removed; all of it when no banner is found.
std::string AfterBanner(std::string_view output);

/// The number of an area file name: "12.dat" and "12.DAT" give 12; 0 for any
/// other name ("012.dat", "a.dat", "1.dat.bak").
unsigned long long AreaNumber(std::string_view name);

}  // namespace publisher
