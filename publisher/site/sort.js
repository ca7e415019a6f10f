// The script that sorts the tables of index.htm and new.htm, written into
// the pages as it stands. Without a script the tables are as made, and no
// button shows that would do nothing.
//
// Each heading of the index's table and of the new files' table gets a
// button: pressing it (a click, or Enter or Space on the button) sorts the
// rows of the table's body by that column, a second press the other way
// round, ties in the order before; the head and foot rows stay. The
// heading says how its column is sorted in aria-sort, set here, as HTML
// 4.01 has no such attribute. A cell sorts by its bytes when its title
// says them, as a number when it is one, as a listing date (MM-DD-YY) by
// its day, else by its text. No "</" in it: that would end the script
// element.
(function () {
  function key(cell) {
    var title = cell.getAttribute('title');
    if (title && /^\d+ bytes$/.test(title)) return parseInt(title, 10);
    var text = (cell.textContent || '').replace(/^\s+|\s+$/g, '');
    var date = /^(\d?\d)-(\d\d)-(\d\d)$/.exec(text);
    if (date) {
      var year = parseInt(date[3], 10);
      return (year >= 80 ? 1900 + year : 2000 + year) * 10000 +
          parseInt(date[1], 10) * 100 + parseInt(date[2], 10);
    }
    if (/^\d+$/.test(text)) return parseInt(text, 10);
    return text.toLowerCase();
  }
  function compare(a, b) {
    if (typeof a !== typeof b) return typeof a === 'number' ? -1 : 1;
    return typeof a === 'number' ? a - b : a.localeCompare(b);
  }
  function sortBy(table, heading) {
    var body = table.tBodies[0], column = heading.cellIndex, rows = [];
    for (var i = 0; i < body.rows.length; i++) {
      var cell = body.rows[i].cells[column];
      if (cell && cell.nodeName === 'TD') {
        rows.push({row: body.rows[i], key: key(cell), at: rows.length});
      }
    }
    var up = heading.getAttribute('aria-sort') !== 'ascending';
    rows.sort(function (a, b) {
      return (up ? compare(a.key, b.key) : compare(b.key, a.key)) ||
          a.at - b.at;
    });
    for (var j = 0; j < rows.length; j++) body.appendChild(rows[j].row);
    var headings = table.getElementsByTagName('th');
    for (var k = 0; k < headings.length; k++) {
      headings[k].removeAttribute('aria-sort');
    }
    heading.setAttribute('aria-sort', up ? 'ascending' : 'descending');
  }
  function addButtons(table) {
    if (!table || !table.tBodies.length) return;
    var headings = table.getElementsByTagName('th');
    for (var i = 0; i < headings.length; i++) {
      var heading = headings[i], button = document.createElement('button');
      button.type = 'button';
      while (heading.firstChild) button.appendChild(heading.firstChild);
      heading.appendChild(button);
      button.onclick = (function (th) {
        return function () { sortBy(table, th); };
      })(heading);
    }
  }
  var archives = document.getElementById('archives');
  addButtons(document.getElementById('area-index'));
  if (archives) addButtons(archives.getElementsByTagName('table')[0]);
})();
