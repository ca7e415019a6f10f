// SQL export: escaping, the statement text and the pending entry.
#include "pagegen/sqlexport.h"

#include <bit>
#include <cstring>

#include "common/byteblock.h"
#include "pagegen/dialect.h"

namespace pagegen {

namespace {

constexpr std::string_view kLineBreak = "<br>";
constexpr textfile::Role kRole = "the SQL output";

// The one escape sequence of a byte, or empty when it stands for itself.
std::string_view EscapeOf(char c) {
  switch (c) {
    case '\'':
      return "''";
    case '\\':
      return "\\\\";
    case '\0':
      return std::string_view("\\0", 2);
    default:
      return {};
  }
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// The escaping, for texts of the one kind of bounds or the other.
template <textfile::Bounds bounds>
[[gnu::always_inline]] inline char* Escape(char* out, std::string_view value) {
  const char* in = value.data();
  const char* const end = in + value.size();
  if constexpr (byteblock::kNative) {
    // Sixteen bytes at a time up to the next byte that needs escaping.
    for (;;) {
      const std::size_t left = static_cast<std::size_t>(end - in);
      if (bounds == textfile::Bounds::kExact && left < 16) break;
      if (left == 0) return out;
      const byteblock::Block block = byteblock::Load(in);
      const byteblock::Block hit = byteblock::Or(
          byteblock::Or(byteblock::Equal(block, byteblock::Repeat('\'')),
                        byteblock::Equal(block, byteblock::Repeat('\\'))),
          byteblock::Equal(block, byteblock::Zero()));
      auto bits = byteblock::HighBits(hit);
      // The end of a short last block stops the run; what lies behind it is
      // masked off.
      if (left < 16) bits = (bits & ((1u << left) - 1)) | (1u << left);
      byteblock::Store(out, block);
      if (bits == 0) {
        in += 16;
        out += 16;
        continue;
      }
      const auto plain = static_cast<std::size_t>(std::countr_zero(bits));
      in += plain;
      out += plain;
      if (in == end) return out;
      const std::string_view escape = EscapeOf(*in++);
      std::memcpy(out, escape.data(), 2);
      out += 2;
    }
  }
  for (; in != end; ++in) {
    const std::string_view escape = EscapeOf(*in);
    if (escape.empty()) {
      *out++ = *in;
    } else {
      std::memcpy(out, escape.data(), escape.size());
      out += escape.size();
    }
  }
  return out;
}

}  // namespace

std::string AreaNameFromPageFile(std::string_view page_file_name) {
  return std::string(page_file_name.substr(0, page_file_name.find('.')));
}

char* WriteEscapedSqlValue(char* out, std::string_view value,
                           textfile::Bounds bounds) {
  return bounds == textfile::Bounds::kPadded
             ? Escape<textfile::Bounds::kPadded>(out, value)
             : Escape<textfile::Bounds::kExact>(out, value);
}

void AppendEscapedSqlValue(std::string& out, std::string_view value) {
  const std::size_t size = out.size();
  out.resize(size + EscapedSqlRoom(value.size()));
  char* const end =
      WriteEscapedSqlValue(out.data() + size, value, textfile::Bounds::kExact);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

std::string EscapeSqlValue(std::string_view value) {
  std::string out;
  AppendEscapedSqlValue(out, value);
  return out;
}

void FormatStatementInto(std::string& out, std::string_view area,
                         std::string_view name, std::string_view size,
                         std::string_view date, std::string_view description) {
  out.assign("INSERT INTO `pcboard` VALUES ('");
  AppendEscapedSqlValue(out, area);
  out.append("','");
  AppendEscapedSqlValue(out, name);
  out.append("','");
  AppendEscapedSqlValue(out, size);
  out.append("','");
  AppendEscapedSqlValue(out, date);
  out.append("','");
  AppendEscapedSqlValue(out, description);
  out.append("');");
}

std::string FormatStatement(std::string_view area, std::string_view name,
                            std::string_view size, std::string_view date,
                            std::string_view description) {
  std::string out;
  FormatStatementInto(out, area, name, size, date, description);
  return out;
}

void SqlExport::Open(std::string_view file_name, std::string_view area_name,
                     const dosname::DriveMap& drives) {
  area = area_name;
  // One open that appends and creates only a missing file: an existence test
  // that fails for another reason must not lead to emptying the file.
  file = textfile::TextFile::OpenWholeLines(file_name, kDialect, drives, kRole);
}

char* SqlExport::Extend(std::size_t size) {
  // A statement that outgrows a block becomes part of the file as far as it
  // is written, though no whole line yet: the blocks of the file then go out
  // while it grows, instead of the buffer growing with it.
  if (statement_size_ >= textfile::kWriteBlock) {
    file.Commit(statement_size_);
    statement_size_ = 0;
    description_start_ = 0;
  }
  // The room starts with the first byte of the statement that is held; it
  // may move.
  room_ = file.Reserve(statement_size_ + size);
  return room_ + statement_size_;
}

void SqlExport::Extended(char* end) {
  file.CheckRoom(end);
  statement_size_ = static_cast<std::size_t>(end - room_);
}

void SqlExport::Start(std::string_view entry_name, std::string_view entry_size,
                      std::string_view entry_date, textfile::Bounds bounds) {
  if (bounds == textfile::Bounds::kPadded) {
    StartWith<textfile::Bounds::kPadded>(entry_name, entry_size, entry_date);
  } else {
    StartWith<textfile::Bounds::kExact>(entry_name, entry_size, entry_date);
  }
}

template <textfile::Bounds bounds>
void SqlExport::StartWith(std::string_view entry_name,
                          std::string_view entry_size,
                          std::string_view entry_date) {
  constexpr std::string_view kSeparator = "','";
  // Every statement starts the same up to the name: made once per area.
  if (front_area_ != area || front_.empty()) {
    front_area_ = area;
    front_ = "INSERT INTO `pcboard` VALUES ('" + EscapeSqlValue(area) + "','";
    front_size_ = front_.size();
    front_.append(textfile::kLinePadding, '\0');
  }
  pending_ = true;
  statement_size_ = 0;
  char* out = Extend(front_size_ + 16 + EscapedSqlRoom(entry_name.size()) +
                     EscapedSqlRoom(entry_size.size()) +
                     EscapedSqlRoom(entry_date.size()) + 3 * kSeparator.size());
  for (std::size_t done = 0; done < front_size_; done += 16) {
    std::memcpy(out + done, front_.data() + done, 16);
  }
  out += front_size_;
  out = Escape<bounds>(out, entry_name);
  out = Put(out, kSeparator);
  out = Escape<bounds>(out, entry_size);
  out = Put(out, kSeparator);
  out = Escape<bounds>(out, entry_date);
  out = Put(out, kSeparator);
  Extended(out);
  description_start_ = statement_size_;
}

void SqlExport::TakeEntry(std::string_view entry_name,
                          std::string_view entry_size,
                          std::string_view entry_date,
                          std::string_view converted_description,
                          textfile::Bounds bounds) {
  Start(entry_name, entry_size, entry_date, bounds);
  char* out =
      Extend(EscapedSqlRoom(converted_description.size()) + kLineBreak.size());
  out = WriteEscapedSqlValue(out, converted_description, bounds);
  Extended(Put(out, kLineBreak));
}

void SqlExport::AddContinuation(std::string_view converted_description,
                                textfile::Bounds bounds) {
  if (!pending_) Start({}, {}, {}, textfile::Bounds::kExact);
  char* out = Extend(EscapedSqlRoom(converted_description.size()) +
                     2 * kLineBreak.size());
  if (converted_description.empty()) {
    out = Put(out, kLineBreak);
  } else {
    out = WriteEscapedSqlValue(out, converted_description, bounds);
  }
  Extended(Put(out, kLineBreak));
}

void SqlExport::WritePending() {
  constexpr std::string_view kEnd = "');\r\n";
  if (!pending_) Start({}, {}, {}, textfile::Bounds::kExact);
  Extended(Put(Extend(kEnd.size()), kEnd));
  // A whole line of the file: after a failure the file ends behind it or
  // in front of it.
  file.CommitLine(statement_size_);
  pending_ = false;
  statement_size_ = 0;
  description_start_ = 0;
}

std::string_view SqlExport::PendingDescription() {
  if (!pending_) return {};
  return std::string_view(file.Reserve(statement_size_) + description_start_,
                          statement_size_ - description_start_);
}

void SqlExport::Close() { file.Close(); }

}  // namespace pagegen
