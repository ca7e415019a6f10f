// The script of search.htm, written into the page after the lines that
// define searchFold and searchFoldBeyond: it reads the search data's
// variable boardSearch, lists the files whose name or description holds
// every word typed, as they are typed, and reads the words of
// search.htm?q=WORDS at start. No "</" in it: that would end the script
// element. (This header is left out of the page.)
(function () {
  var CAP = 200;
  var input = document.getElementById('q');
  var status = document.getElementById('status');
  var place = document.getElementById('archives');
  var data = window.boardSearch;
  if (!data) {
    status.appendChild(document.createTextNode(
        'The search data of this page is missing: the board is being ' +
        'published again. Please load the page again in a moment.'));
    return;
  }
  if (window.performance && performance.mark) {
    performance.mark('search-data-loaded');
  }
  var files = data.files, areas = data.areas, starts = data.starts;
  var restoreAt = null, restoreChar = null;

  // Folds what a visitor types as the data is folded: accented letters as
  // their plain letters; control characters and characters the data holds
  // as U+0080 are blanks between words.
  function fold(text) {
    var out = '';
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i), ch = text.charAt(i);
      if (c < 32 || (c >= 127 && c < 160)) {
        ch = ' ';
      } else if (c >= 192 && c <= 255) {
        if (searchFold.charAt(c - 192) !== '-') ch = searchFold.charAt(c - 192);
      } else if (c > 255) {
        var at = searchFoldBeyond.indexOf(ch);
        ch = at >= 0 && at % 2 === 0 ? searchFoldBeyond.charAt(at + 1) : ' ';
      }
      out += ch;
    }
    return out;
  }

  // The words of a query, each once, the longest first: it is the one
  // looked for through the whole data.
  function wordsOf(query) {
    var seen = {}, words = [];
    var all = fold(query).toLowerCase().split(/\s+/);
    for (var i = 0; i < all.length; i++) {
      if (all[i] !== '' && !seen[all[i]]) {
        seen[all[i]] = true;
        words.push(all[i]);
      }
    }
    words.sort(function (a, b) { return b.length - a.length; });
    return words;
  }

  function pattern(word, flags) {
    return new RegExp(word.replace(/[.*+?^${}()|[\]\\\/]/g, '\\$&'), flags);
  }

  // The start of every record whose name or description holds every word:
  // at most CAP of them, and how many there are in all.
  function search(words) {
    var found = {starts: [], total: 0};
    if (words.length === 0) return found;
    var first = pattern(words[0], 'gi'), others = [];
    for (var i = 1; i < words.length; i++) others.push(pattern(words[i], 'i'));
    var match;
    while ((match = first.exec(files)) !== null) {
      var end = files.indexOf('\x1e', match.index);
      var meta = files.lastIndexOf('\x1f', end);
      if (match.index < meta) {
        var start = files.lastIndexOf('\x1e', match.index) + 1;
        var text = others.length ? files.slice(start, meta) : '';
        var all = true;
        for (var k = 0; k < others.length && all; k++) all = others[k].test(text);
        if (all) {
          if (found.starts.length < CAP) found.starts.push(start);
          found.total++;
        }
      }
      first.lastIndex = end + 1;
    }
    return found;
  }

  function readRestore() {
    restoreAt = [];
    restoreChar = [];
    var list = data.restore, at = -1, i = 0;
    while (i < list.length) {
      var j = i;
      while (list.charCodeAt(j) < 128) j++;
      at += parseInt(list.slice(i, j), 36) + 1;
      restoreAt.push(at);
      restoreChar.push(list.charAt(j));
      i = j + 1;
    }
  }

  // The text of files[from, to) as the pages show it.
  function shown(from, to) {
    if (restoreAt === null) readRestore();
    var low = 0, high = restoreAt.length;
    while (low < high) {
      var middle = (low + high) >> 1;
      if (restoreAt[middle] < from) low = middle + 1; else high = middle;
    }
    var text = '', at = from;
    for (var i = low; i < restoreAt.length && restoreAt[i] < to; i++) {
      text += files.slice(at, restoreAt[i]) + restoreChar[i];
      at = restoreAt[i] + 1;
    }
    return text + files.slice(at, to);
  }

  function areaOf(start) {
    var low = 0, high = starts.length - 1;
    while (low < high) {
      var middle = (low + high + 1) >> 1;
      if (starts[middle] <= start) low = middle; else high = middle - 1;
    }
    return areas[low];
  }

  // The text that the pages show for the data's HTML (an area's title, a
  // download prefix): its references decoded as the browser decodes them,
  // a "<" kept as text. It is parsed as a document of its own that is never
  // shown, where nothing runs or loads.
  function htmlText(html) {
    return new DOMParser().parseFromString(
        '<body>' + html.replace(/[<]/g, '&lt;'), 'text/html').body.textContent;
  }

  // An area's title and download prefix as text, read once per area.
  function areaText(area) {
    if (!area.text) {
      area.text = {title: htmlText(area[1]), prefix: htmlText(area[2])};
    }
    return area.text;
  }

  // As the pages write sizes (HumanSize of the publisher).
  function humanSize(bytes) {
    if (bytes < 1024) return bytes + (bytes === 1 ? ' byte' : ' bytes');
    var units = ['KB', 'MB', 'GB', 'TB', 'PB', 'EB'], unit = 0, divisor = 1024;
    while (unit < 5 && Math.floor(bytes / divisor) >= 1024) {
      divisor *= 1024;
      unit++;
    }
    var whole = Math.floor(bytes / divisor), rest = bytes - whole * divisor;
    var tenths = whole * 10 + Math.floor((rest * 10 + divisor / 2) / divisor);
    if (tenths < 100) {
      return Math.floor(tenths / 10) + '.' + (tenths % 10) + ' ' + units[unit];
    }
    var rounded = whole + (rest >= divisor - rest ? 1 : 0);
    if (rounded >= 1024 && unit < 5) return '1.0 ' + units[unit + 1];
    return rounded + ' ' + units[unit];
  }

  function isoDate(days) {
    return new Date(days * 86400000).toISOString().slice(0, 10);
  }

  function linkTo(href, text) {
    var link = document.createElement('a');
    link.setAttribute('href', href);
    link.appendChild(document.createTextNode(text));
    return link;
  }

  function cell(row, text) {
    var td = document.createElement('td');
    if (text !== undefined) td.appendChild(document.createTextNode(text));
    row.appendChild(td);
    return td;
  }

  // A description line with its first address linked, as on the pages.
  function appendLine(pre, line) {
    var at = line.indexOf('http://');
    if (at < 0) {
      pre.appendChild(document.createTextNode(line));
      return;
    }
    var end = line.indexOf(' ', at);
    if (end < 0) end = line.length;
    pre.appendChild(document.createTextNode(line.slice(0, at)));
    pre.appendChild(linkTo(line.slice(at, end), line.slice(at, end)));
    pre.appendChild(document.createTextNode(line.slice(end)));
  }

  function fileRow(start) {
    var nameEnd = files.indexOf('\x1f', start);
    var descriptionEnd = files.indexOf('\x1f', nameEnd + 1);
    var end = files.indexOf('\x1e', descriptionEnd);
    var meta = files.slice(descriptionEnd + 1, end);
    var days = parseInt(meta.slice(0, 3), 36), size = parseInt(meta.slice(3), 36);
    var name = shown(start, nameEnd), area = areaOf(start);
    var lower = name.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); });
    var link = area[3] ? name.replace(/[a-z]+/g, function (s) {
      return s.toUpperCase();
    }) : lower;
    var text = areaText(area), row = document.createElement('tr');
    cell(row).appendChild(linkTo(text.prefix + link, lower));
    cell(row, humanSize(size)).setAttribute('title', size + ' bytes');
    cell(row, days > 0 ? isoDate(days) : '');
    var pre = document.createElement('pre');
    var lines = shown(nameEnd + 1, descriptionEnd).split('\n');
    for (var i = 0; i < lines.length; i++) {
      if (i > 0) pre.appendChild(document.createTextNode('\n'));
      appendLine(pre, lines[i]);
    }
    cell(row).appendChild(pre);
    cell(row).appendChild(linkTo(area[0], text.title));
    return row;
  }

  function say(text) {
    while (status.firstChild) status.removeChild(status.firstChild);
    status.appendChild(document.createTextNode(text));
  }

  function show(query) {
    var words = wordsOf(query);
    var found = search(words);
    while (place.firstChild) place.removeChild(place.firstChild);
    if (words.length === 0) {
      say('Type words: the files whose name or description holds every ' +
          'one of them are listed.');
      return;
    }
    if (found.total === 0) {
      say('No file holds every word.');
      return;
    }
    var table = document.createElement('table');
    table.setAttribute('border', '1');
    table.setAttribute('cellpadding', '5');
    table.setAttribute('summary',
        'Files found with name, size, date, description and area');
    var head = document.createElement('tr');
    var titles = ['Name', 'Size', 'Date', 'Description', 'Area'];
    for (var i = 0; i < titles.length; i++) {
      var th = document.createElement('th');
      th.appendChild(document.createTextNode(titles[i]));
      head.appendChild(th);
    }
    var body = document.createElement('tbody');
    body.appendChild(head);
    for (var j = 0; j < found.starts.length; j++) {
      body.appendChild(fileRow(found.starts[j]));
    }
    table.appendChild(body);
    place.appendChild(table);
    if (found.total > found.starts.length) {
      say('The first ' + found.starts.length + ' of ' + found.total +
          ' files: ' + (found.total - found.starts.length) +
          ' more, add a word.');
    } else {
      say(found.total === 1 ? '1 file' : found.total + ' files');
    }
  }

  function queryOfAddress() {
    var parts = window.location.search.replace(/^\?/, '').split('&');
    for (var i = 0; i < parts.length; i++) {
      if (parts[i].slice(0, 2) === 'q=') {
        try {
          return decodeURIComponent(parts[i].slice(2).replace(/\+/g, ' '));
        } catch (e) {
          return parts[i].slice(2);
        }
      }
    }
    return '';
  }

  input.value = queryOfAddress();
  show(input.value);
  if (window.performance && performance.mark) {
    performance.mark('search-results-shown');
  }
  input.addEventListener('input', function () {
    show(input.value);
    try {
      window.history.replaceState(null, '', '?q=' +
          encodeURIComponent(input.value).replace(/%20/g, '+'));
    } catch (e) {
      // An address that cannot change (some browsers from file://).
    }
  });
})();
