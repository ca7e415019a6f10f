// The host a test build is for, for the few tests that hold on one host only.
#pragma once

namespace testsupport {

/// True in the Windows build of the tests.
#if defined(_WIN32)
inline constexpr bool kWindowsBuild = true;
#else
inline constexpr bool kWindowsBuild = false;
#endif

}  // namespace testsupport
