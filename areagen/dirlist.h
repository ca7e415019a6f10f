// PCBoard's directory list (DIR.LST): one 96-byte record per file area, each
// turned into the area description file of its area number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "areagen/config.h"
#include "common/areadesc.h"
#include "common/dosname.h"

namespace areagen {

/// One record of the directory list. Of its bytes only two fields are used:
/// 0-29 the path of the area's file list, 60-94 the area's description.
inline constexpr std::size_t kRecordSize = 96;

/// A field of a record as a line: the bytes up to, not including, the first
/// NUL, CR or LF (all of them when there is none), then every trailing tab
/// and blank removed. Leading blanks and all other bytes stay as they are.
std::string ConvertField(std::string_view field);

/// The area description of record `record` (kRecordSize bytes) with the
/// area number `number`: lines 1 and 2 from its fields, line 5 `number`.htm,
/// the other six lines the configuration values.
areadesc::AreaDesc AreaDescOf(std::string_view record, std::uint64_t number,
                              const Config& config);

/// "`number`.dat": decimal, no leading zeros.
std::string AreaFileName(std::uint64_t number);

/// Reads the directory list from its first record to its last and writes
/// 1.dat, 2.dat, ... into the current directory, replacing existing files.
/// The record count is the file size divided by kRecordSize, rounded down: a
/// final partial record is ignored. Numbers go on past 255 (256.dat). The
/// list is opened for reading only, so a read-only list is read as well. An
/// area description file that cannot be created (read-only, a directory)
/// ends the run; those written before it stay.
void WriteAreaDescriptions(std::string_view dir_list_path, const Config& config,
                           const dosname::DriveMap& drives);

}  // namespace areagen
