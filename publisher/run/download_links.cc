// The download links of the last complete publish.
#include "publisher/run/download_links.h"

#include "common/platform.h"
#include "publisher/board/board_files.h"
#include "publisher/files/file_work.h"

namespace publisher {

namespace {

std::string KeptName(const Settings& settings) {
  return settings.state + "/files/links";
}

}  // namespace

// Both values go into one text, so a change of either the address or the files root makes the
// comparison with the kept text fail.
std::string DownloadLinksText(const Settings& settings, const Board& board) {
  if (settings.options.files_url.empty()) return {};
  return settings.options.files_url + "\n" + board.files_root + "\n";
}

bool DownloadLinksChanged(const Settings& settings, const Board& board) {
  const Result<std::string> kept =
      ReadWholeFile(KeptName(settings), "the kept download links");
  const std::string now = DownloadLinksText(settings, board);
  // When the kept text cannot be read, the answer rests on this publish alone: with links it is
  // "changed", without --files-url it is "not changed".
  return kept.ok() ? *kept != now : !now.empty();
}

Status KeepDownloadLinks(const Settings& settings, const Board& board) {
  const std::string kept = KeptName(settings);
  const std::string now = DownloadLinksText(settings, board);
  // Without links the file itself goes, and one that was never there counts as removed.
  if (now.empty()) {
    const int removed = platform::RemoveFile(kept);
    if (removed != 0 && !platform::IsNotFound(removed)) {
      return CallFailure("remove", kept, removed);
    }
    return Status::Ok();
  }
  if (HoldsExactly(kept, now)) return Status::Ok();
  if (Status made = MakeFolders(settings.state + "/files"); !made.ok()) {
    return made;
  }
  // The text is written in full under the temp folder and only then put in place of the kept file,
  // so a write that fails halfway leaves the earlier links as they were.
  const std::string written = settings.temp + "/links";
  if (Status status = WriteNewFile(written, now); !status.ok()) return status;
  if (const int replaced = platform::Replace(written, kept); replaced != 0) {
    return CallFailure("keep the download links in", kept, replaced);
  }
  return Status::Ok();
}

}  // namespace publisher
