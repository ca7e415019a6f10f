// Text-file layer on POSIX systems: errno values of failed calls as the codes
// of the failure report.
#include <cerrno>

#include "common/textfile.h"
#include "gtest/gtest.h"

namespace textfile {
namespace {

TEST(IoCodeFromErrno, HostErrorsMapToReportCodes) {
  EXPECT_EQ(IoCodeFromErrno(ENOENT, "missing-dir-xyz/file"), kInvalidFilename);
  EXPECT_EQ(IoCodeFromErrno(ENOENT, "file-in-cwd"), kFileNotFound);
  EXPECT_EQ(IoCodeFromErrno(EMFILE, ""), kTooManyOpenFiles);
  EXPECT_EQ(IoCodeFromErrno(EISDIR, ""), kAccessDenied);
  EXPECT_EQ(IoCodeFromErrno(ENOSPC, ""), kDiskFull);
  EXPECT_EQ(IoCodeFromErrno(EROFS, ""), kWriteProtected);
}

}  // namespace
}  // namespace textfile
