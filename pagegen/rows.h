// Table rows: every entry line of the file list becomes one row of the page,
// its continuation lines further lines of the row's preformatted block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/textfile.h"
#include "pagegen/codepage.h"
#include "pagegen/columns.h"
#include "pagegen/rowid.h"

namespace pagegen {

/// The first line of an entry's row, without line end:
/// <tr><td><a href="PREFIX LINK">shown</a></td><td>SIZE</td><td>DATE</td><td>
/// The link name is the upper-case name when `upper_case_links` is set, else
/// the lower-case name; the shown name is always the lower-case name. Names,
/// size and date are HTML-escaped, in a code page with every byte as its
/// character there (link target and shown text alike); the download prefix
/// is the operator's own text and stands as it is.
std::string RowStart(std::string_view download_prefix, bool upper_case_links,
                     const LineFields& fields,
                     CodePage code_page = CodePage::kClassic);
void AppendRowStart(std::string& out, std::string_view download_prefix,
                    bool upper_case_links, const LineFields& fields,
                    CodePage code_page = CodePage::kClassic);

/// Room that WriteRowStart may use.
std::size_t RowStartRoom(std::string_view download_prefix,
                         const LineFields& fields);
/// The same, written to `out`, which has RowStartRoom bytes; gives the end
/// of what was written. With textfile::Bounds::kPadded the bytes behind the
/// fields and behind the download prefix are read.
char* WriteRowStart(char* out, std::string_view download_prefix,
                    bool upper_case_links, const LineFields& fields,
                    CodePage code_page, textfile::Bounds bounds);

/// Writes the rows of one page in file-list order, each line straight into
/// the page's write buffer. Whether a row is to be closed is decided by the
/// line counter alone (1 for the first line after the header lines). The
/// fields and descriptions given are parts of a line view of
/// TextFile::ReadLineView, so their padding may be read. With `row_ids`
/// set, every entry's row starts <tr id="ID"> with the id that `row_ids`
/// gives for its name; text in front of the first entry gets no id.
class TableRows {
 public:
  TableRows(textfile::TextFile& page, std::string_view download_prefix,
            bool upper_case_links, CodePage code_page = CodePage::kClassic,
            PageRowIds* row_ids = nullptr);

  /// An entry line: closes the open row unless this is the first line, then
  /// writes the new row's first line and "<pre>" with its converted and
  /// linked description. Gives that description as it stands in the page's
  /// write buffer, valid up to the next write to the page.
  std::string_view Entry(const LineFields& fields, std::int64_t line_counter);
  /// A continuation line with its description (columns 34 on): one text
  /// line in the open row, the converted and linked description, empty when
  /// there is none; gives that text as Entry does. Text in front of the
  /// first entry gets a row of its own with empty name, size and date cells,
  /// so that it never stands loose in the table.
  std::string_view Continuation(std::string_view description,
                                std::int64_t line_counter);
  /// After the last line: closes the last row, when there was any line.
  void End(std::int64_t line_counter);

 private:
  std::string_view EntryWithId(const LineFields& fields,
                               std::int64_t line_counter);
  // An entry's row, `head` writing its start up to the link target, `id`
  // the id it writes (for the room).
  template <typename Head>
  std::string_view EntryFrom(const LineFields& fields,
                             std::int64_t line_counter, std::string_view id,
                             Head head);
  void WriteLine(std::string_view text);
  std::string_view DownloadPrefix() const {
    return std::string_view(download_prefix_.data(), prefix_size_);
  }

  textfile::TextFile& page_;
  std::string download_prefix_;  // with padding behind it
  std::size_t prefix_size_;
  bool upper_case_links_;
  CodePage code_page_;
  PageRowIds* row_ids_;  // nullptr: rows without ids
};

}  // namespace pagegen
