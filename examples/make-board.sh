#!/bin/sh
# Writes the example board's binary files: DIR.LST (five 96-byte area
# records), the five PCBoard file listings in dirs/ (code page 437 bytes,
# CR LF line ends) and the page background paper.gif.
#
#   examples/make-board.sh [FOLDER]     (default: the folder of this script)
#
# The files are committed; run this after changing the text below and commit
# the result. `examples/make-board.sh /tmp/x && cmp -s ...` checks that the
# committed bytes are the ones this script makes.
set -eu
LC_ALL=C
export LC_ALL

out=${1:-$(dirname "$0")}
mkdir -p "$out/dirs"

# Code page 437 characters, as printf %b escapes. Only characters that the
# page generator turns into entities or ASCII are used in descriptions, so
# the pages hold plain ASCII.
u_uml='\0201' e_acute='\0202' a_uml='\0204' a_grave='\0205' c_cedil='\0207'
e_circ='\0210' e_uml='\0211' e_grave='\0212' i_circ='\0214' o_circ='\0223'
o_uml='\0224' u_circ='\0226' a_acute='\0240'
v1='\0263' v2='\0272' dl2='\0273' ul2='\0274' dl1='\0277' ur1='\0300'
h1='\0304' ur2='\0310' dr2='\0311' h2='\0315' ul1='\0331' dr1='\0332'

# repeat ESCAPE COUNT: the escape COUNT times, for box lines.
repeat() {
  r='' i=0
  while [ "$i" -lt "$2" ]; do r="$r$1" i=$((i + 1)); done
  printf '%s' "$r"
}

# entry NAME SIZE DATE DESCRIPTION: one entry line. Name in columns 1-12,
# size right-aligned ending in column 21, date in 24-31, description from 34.
entry() {
  printf '%-12s %8s  %8s  ' "$1" "$2" "$3"
  printf '%b\r\n' "$4"
}

# more TEXT: a continuation line, "|" in column 32 and text from column 34.
# Without TEXT the line ends after the "|".
more() {
  if [ $# -eq 0 ]; then
    printf '%31s|\r\n' ''
  else
    printf '%31s| %b\r\n' '' "$1"
  fi
}

# header AREA TITLE: the four header lines at the top of every listing (the
# header-line count in board.cfg is 4).
header() {
  printf '%b\r\n' "$dr2$(repeat "$h2" 77)$dl2"
  printf '%b' "$v2"
  printf '%-77s' " Lantern Cove BBS  -  File area $1: $2"
  printf '%b\r\n' "$v2"
  printf '%b\r\n' "$ur2$(repeat "$h2" 77)$ul2"
  printf '%-12s %8s  %-8s  %s\r\n' 'Filename' 'Size' 'Date' 'Description'
}

listing1() {
  header 1 'Communications and Internet'
  entry HARBTERM.ZIP 412736 10-14-93 'HarbourTerm 2.1 - ANSI/VT102 terminal with'
  more 'ZMODEM, Kermit & a dialing directory for 200'
  more 'boards. Script language, <docs> included.'
  more 'Home page: http://harbourterm.example.com/'
  entry PKTSORT.ZIP 38912 ' 3-02-94' 'Sorts mail packets by echo area before'
  more 'tossing. Handles "bundles" over 1 MB.'
  entry NETMAIL2.ZIP 95440 11-30-93 'NetMail 2 - point mail reader, fast & small'
  entry WEBGRAB.ZIP 127005 ' 6-18-95' 'Fetch web pages by e-mail. Order form at'
  more 'http://www.example.org/get?name=webgrab&v=2'
  more 'Mirrors: http://ftp.example.net/webgrab/ and http://ftp.example.com/pub/'
  entry SLIPDIAL.ZIP 61220 ' 1-09-95' 'Dials your provider & starts SLIP: no more'
  more 'typing ATDT by hand. Needs a packet driver.'
  entry QWKQUILL.ZIP 203488 ' 8-21-94' "QWK offline reader \"Quill\" - reads, replies"
  more 'and threads. Fast search in 10,000 messages.'
  more "Uploaded by: Ren${e_acute} Lef${e_grave}vre"
  entry MODEMFAQ.TXT 48133 ' 2-28-95' 'Modem FAQ: "CONNECT 14400" explained, with'
  more 'AT commands and S-registers for 40 modems.'
  entry FIDOLIST.ZIP 301990 ' 4-07-95' 'Nodelist for April 1995 (zone 1 & zone 2)'
}

listing2() {
  header 2 'DOS Utilities'
  entry 'CUT&PST.ZIP' 22746 ' 2-19-92' 'Cut & paste text between DOS programs.'
  more 'TSR, uses 6 KB. Hotkey: Alt+<Ins>'
  entry 'R&D-TOOL.ZIP' 54310 ' 7-04-93' 'R&D toolbox: hex dump, file compare, CRC'
  entry LISTPLUS.ZIP 88120 12-01-94 'Text file viewer with search & bookmarks'
  entry SORTX.ZIP 17544 ' 9-15-93' 'Sorts large text files: SORTX <in> <out>'
  more 'Sorts 2 MB in under a minute on a 386.'
  entry DELTREE2.ZIP 12288 ' 5-05-95' 'Deletes whole directory trees. Asks "Are'
  more 'you sure?" first - unless you give it /Y.'
  more
  more "Freeware. The sysop's choice for May."
  entry DISKCAT.ZIP 143872 10-10-94 'Disk catalog for floppies & CD-ROMs with a'
  more 'dBase export. See http://diskcat.example.org/'
  entry UNPAK.ZIP 9216 ' 4-01-92' 'Unpacks ZIP, ARJ, LZH & ARC in one go'
  entry BATMENU.ZIP 31744 11-11-93 'Menus for batch files: CHOICE > ECHO > GOTO'
}

listing3() {
  header 3 'Games and Puzzles'
  entry ECHECS.ZIP 301568 ' 3-12-94' "Jeu d'${e_acute}checs en fran${c_cedil}ais, tr${e_grave}s rapide"
  more "Niveau d${e_acute}butant ${a_grave} expert. Auteur: H${e_acute}l${e_grave}ne"
  entry KREUZWRT.ZIP 118784 ' 9-30-93' "Kreuzwortr${a_uml}tsel f${u_uml}r Sch${u_uml}ler, 500 R${a_uml}tsel"
  more "mit L${o_uml}sungen zum Ausdrucken."
  entry CAFE.ZIP 66560 ' 6-06-95' "Caf${e_acute}-W${u_uml}rfel: W${u_uml}rfelspiel ${a_grave} la fran${c_cedil}aise"
  entry NOEL.ZIP 45056 12-20-94 "No${e_uml}l: jeu de cartes pour toute la famille"
  entry FETE.ZIP 81920 ' 7-14-95' "F${e_circ}te foraine: tir, loterie et man${e_grave}ge"
  entry ILEMYST.ZIP 229376 ' 1-25-96' "L'${i_circ}le myst${e_acute}rieuse, aventure en mode texte"
  more "Sauvegarde ${a_grave} tout moment. Tr${e_grave}s longue!"
  entry HOTEL.ZIP 157696 ' 2-14-95' "Gestion d'h${o_circ}tel: chambres, clients, menus"
  entry AOUT.ZIP 24576 ' 8-15-94' "Mots crois${e_acute}s du mois d'ao${u_circ}t"
  entry AJEDREZ.ZIP 190464 ' 4-23-95' "Ajedrez r${a_acute}pido para dos jugadores"
  entry KOENIG.ZIP 73728 10-03-93 "K${o_uml}nigsspiel: Strategie f${u_uml}r 2 Spieler"
  more "H${o_uml}here Stufen ab Level 5."
}

# An area that holds no files yet: header lines only.
listing4() {
  header 4 'New Uploads'
}

listing5() {
  header 5 'ANSI and ASCII Art'
  entry BOXKIT.ZIP 14336 ' 5-19-94' "Frame kit: $dr1$h1$dl1 $ur1$h1$ul1 $v1 and $dr2$h2$dl2 $ur2$h2$ul2 $v2 pieces"
  more "$dr1$(repeat "$h1" 20)$dl1"
  more "$v1  LANTERN COVE BBS  $v1"
  more "$ur1$(repeat "$h1" 20)$ul1"
  entry ANSI2HTM.ZIP 40960 ' 3-03-96' 'ANSI to HTML: writes <pre> & <font> tags'
  more 'See http://ansi2htm.example.org/demo.htm for'
  more 'a page it made.'
  entry LOGOS.ZIP 262144 ' 6-30-95' 'Twenty BBS logos, 80x25, 16 colours'
  more "$dr2$(repeat "$h2" 14)$dl2"
  more "$v2 LOGO  SAMPLE $v2"
  more "$ur2$(repeat "$h2" 14)$ul2"
  entry ASCIICAL.ZIP 19456 12-31-95 'ASCII calendar for 1996, one page a month'
  entry DRAWIT.ZIP 112640 ' 9-09-95' 'Draw boxes & lines with the cursor keys'
}

# field TEXT WIDTH PAD: TEXT padded to WIDTH bytes with blanks (PAD=blank) or
# NUL bytes (PAD=nul); PCBoard boards have both.
field() {
  printf '%s' "$1"
  n=$(($2 - ${#1}))
  if [ "$3" = blank ]; then
    printf "%${n}s" ''
  else
    while [ "$n" -gt 0 ]; do printf '\000'; n=$((n - 1)); done
  fi
}

# record LISTING DOWNLOAD-PATH DESCRIPTION PAD: one 96-byte DIR.LST record.
# Bytes 0-29 listing path, 30-59 download path, 60-94 description, 95 sort
# type. The listing paths are DOS style, relative to the publish folder.
record() {
  field "$1" 30 "$4"
  field "$2" 30 "$4"
  field "$3" 35 "$4"
  printf '\000'
}

dirlst() {
  record 'dirs\DIR1' 'C:\PCB\FILES\COMM' 'Communications and Internet' blank
  record 'dirs\DIR2' 'C:\PCB\FILES\UTIL' 'DOS Utilities' nul
  record 'dirs\DIR3' 'C:\PCB\FILES\GAMES' 'Games and Puzzles' blank
  record 'dirs\DIR4' 'C:\PCB\FILES\NEW' 'New Uploads' nul
  record 'dirs\DIR5' 'C:\PCB\FILES\ART' 'ANSI and ASCII Art' blank
}

for n in 1 2 3 4 5; do
  "listing$n" >"$out/dirs/DIR$n"
done
dirlst >"$out/DIR.LST"

# A 4x4 two-colour parchment tile.
printf '\107\111\106\070\071\141\004\000\004\000\221\000\000\364\356\334\354\343\313\000\000\000\000\000\000\054\000\000\000\000\004\000\004\000\000\002\012\104\010\020\040\302\200\000\001\006\005\000\073' >"$out/paper.gif"
