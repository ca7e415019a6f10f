# Makes the Debian changelog of the package from CHANGELOG.md:
#   awk -v package=quilldex -v maintainer="Name <mail>" \
#       -f debian-changelog.awk CHANGELOG.md > changelog
# Every release section "## [VERSION] - YYYY-MM-DD" becomes one entry; its
# "### Kind" headings become items ("  * Kind:") and each "- " item, with its
# indented continuation lines, a sub-item below them ("    - ..."), wrapped
# to 79 columns. "Unreleased" and text outside the items are left out.

# Day of the week of a date (Sakamoto's method), for the RFC 2822 date line.
function weekday(y, m, d,    offsets) {
  split("0 3 2 5 0 3 5 1 4 6 2 4", offsets, " ")
  if (m < 3) y -= 1
  return (y + int(y / 4) - int(y / 100) + int(y / 400) + offsets[m] + d) % 7
}

function emit(text, first, rest,    words, n, i, line, started) {
  gsub(/`/, "", text)
  gsub(/[ \t]+/, " ", text)
  sub(/^ /, "", text)
  sub(/ $/, "", text)
  n = split(text, words, " ")
  line = first
  started = 0
  for (i = 1; i <= n; i++) {
    if (started && length(line) + 1 + length(words[i]) > 79) {
      body = body line "\n"
      line = rest
    }
    line = line " " words[i]
    started = 1
  }
  body = body line "\n"
}

function flush_item() {
  if (item != "") emit(item, "    -", "     ")
  item = ""
}

function flush_release() {
  flush_item()
  if (in_release) {
    printf "%s%s (%s) unstable; urgency=medium\n\n%s\n -- %s  %s\n",
           (printed ? "\n" : ""), package, version, body, maintainer, stamp
    printed = 1
  }
  body = ""
  in_release = 0
}

BEGIN {
  split("Sun Mon Tue Wed Thu Fri Sat", day_names, " ")
  split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", month_names, " ")
}

/^## \[/ {
  flush_release()
  version = $2
  gsub(/[][]/, "", version)
  if (version != "Unreleased" && $4 ~ /^[0-9]+-[0-9]+-[0-9]+$/) {
    split($4, ymd, "-")
    y = ymd[1] + 0; m = ymd[2] + 0; d = ymd[3] + 0
    stamp = sprintf("%s, %02d %s %d 00:00:00 +0000",
                    day_names[weekday(y, m, d) + 1], d, month_names[m], y)
    in_release = 1
  }
  next
}
!in_release { next }
/^### / { flush_item(); emit(substr($0, 5) ":", "  *", "   "); next }
/^- / { flush_item(); item = substr($0, 3); next }
/^  +[^ ]/ && item != "" { item = item " " $0; next }
{ flush_item() }
END { flush_release() }
