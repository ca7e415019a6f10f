// Host system seam on Windows: the error table, and names as DOS took them
// (letter case ignored, drive letters, OEM code page bytes).
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/platform.h"
#include "common/textfile.h"
#include "gtest/gtest.h"
#include "tests/support/folder_fixture.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(IoCode, TableOfWindowsErrors) {
  const struct {
    DWORD error;
    int code;
  } kCases[] = {
      {ERROR_FILE_NOT_FOUND, textfile::kFileNotFound},
      {ERROR_PATH_NOT_FOUND, textfile::kInvalidFilename},
      {ERROR_TOO_MANY_OPEN_FILES, textfile::kTooManyOpenFiles},
      {ERROR_ACCESS_DENIED, textfile::kAccessDenied},
      {ERROR_SHARING_VIOLATION, textfile::kAccessDenied},
      {ERROR_LOCK_VIOLATION, textfile::kAccessDenied},
      {ERROR_ALREADY_EXISTS, textfile::kAccessDenied},
      {ERROR_FILE_EXISTS, textfile::kAccessDenied},
      {ERROR_INVALID_HANDLE, textfile::kInvalidHandle},
      {ERROR_INVALID_DRIVE, textfile::kInvalidDrive},
      {ERROR_HANDLE_EOF, textfile::kReadPastEnd},
      {ERROR_DISK_FULL, textfile::kDiskFull},
      {ERROR_HANDLE_DISK_FULL, textfile::kDiskFull},
      {ERROR_WRITE_PROTECT, textfile::kWriteProtected},
      {ERROR_NOT_READY, textfile::kDriveNotReady},
      {ERROR_CRC, 154},
      {ERROR_GEN_FAILURE, textfile::kHardwareFailure},
      // Other errors keep their number, moved out of the way of the codes
      // that have a meaning of their own.
      {ERROR_INVALID_PARAMETER, 87},
      {ERROR_NOT_SUPPORTED, 50},
      {ERROR_TOO_MANY_SEMAPHORES, 1100},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(IoCode(static_cast<int>(c.error), "x.txt"), c.code);
  }
}

// The first drive letter that names no drive.
std::string MissingDrive() {
  const DWORD drives = ::GetLogicalDrives();
  for (int i = 25; i >= 2; --i) {
    if (!(drives & (1u << i)))
      return std::string(1, static_cast<char>('A' + i));
  }
  return "";
}

TEST(IoCode, NameNoFileCanHaveIsNotFoundInAnExistingFolder) {
  EXPECT_EQ(IoCode(ERROR_INVALID_NAME, "*.cfg"), textfile::kFileNotFound);
  EXPECT_EQ(IoCode(Open("*.cfg", OpenMode::kRead).error, "*.cfg"),
            textfile::kFileNotFound);
  EXPECT_EQ(IoCode(ERROR_INVALID_NAME, "no-such-folder/*.c"),
            textfile::kInvalidFilename);
}

TEST(IoCode, NameOnAMissingDriveIsInvalidDrive) {
  const std::string drive = MissingDrive();
  ASSERT_FALSE(drive.empty());
  const std::string name = drive + ":/PCB/DIR1";
  EXPECT_EQ(IoCode(ERROR_PATH_NOT_FOUND, name), textfile::kInvalidDrive);
  EXPECT_EQ(IoCode(Open(name, OpenMode::kRead).error, name),
            textfile::kInvalidDrive);
  EXPECT_FALSE(EntryExists(name));
}

using WindowsNamesTest = testsupport::FolderTest;

TEST_F(WindowsNamesTest, LetterCaseIsIgnoredAsOnDos) {
  EXPECT_TRUE(NamesIgnoreCase());
  Put("DIR3", "list");
  const Opened opened = Open(Path("dir3"), OpenMode::kRead);
  ASSERT_NE(opened.file, kNoFile);
  EXPECT_EQ(Close(opened.file), 0);
  EXPECT_TRUE(EntryExists(Path("Dir3")));
  // A rename onto another case of an existing name is a rename onto it.
  Put("header.dat", "t");
  EXPECT_EQ(IoCode(RenameNoReplace(Path("header.dat"), Path("dir3")), ""),
            textfile::kAccessDenied);
}

TEST_F(WindowsNamesTest, NameBytesAreTheOemCodePage) {
  // Byte 0x84 of the board's code page names the same file as the character
  // the OEM code page gives it.
  const std::string name = "b\x84r.txt";
  wchar_t wide[16] = {};
  ASSERT_GT(::MultiByteToWideChar(CP_OEMCP, 0, name.c_str(), -1, wide, 16), 0);
  std::ofstream(fs::path(Folder()) / wide) << "x";
  EXPECT_TRUE(EntryExists(Path(name)));
  const Opened opened = Open(Path(name), OpenMode::kRead);
  ASSERT_NE(opened.file, kNoFile);
  EXPECT_EQ(Close(opened.file), 0);
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{name});
}

TEST_F(WindowsNamesTest, ReadOnlyIsTheAttribute) {
  const std::string name = Path("ro.txt");
  std::ofstream(name) << "keep";
  ASSERT_TRUE(::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(Stat(name).read_only);
  ASSERT_TRUE(::SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_FALSE(Stat(name).read_only);
}

}  // namespace
}  // namespace platform
