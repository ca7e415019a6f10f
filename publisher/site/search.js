(function (global) {
  // The search of search.htm over the data in pieces (search_pieces.h):
  // the page loads the directory, then for each query word the word pieces
  // around it, then the lists of files a block at a time only until a page
  // of results is found, and the records of the files it shows.
  var PAGE = 20, WHOLE_LIST = 64, FILES_PER_RECORD_PIECE = 1024;
  var FIRST_BLOCK_PIECES = 8, LINE_MARK = '\u007f';
  var LAST_DIGITS = '0123456789ABCDEFGHIJKLMNOPQRSTUV';
  var MORE_DIGITS = 'WXYZabcdefghijklmnopqrstuvwxyz-_';
  // A word entry's first character: the letters it shares with the word
  // before it, 0 to 25 (kSharedMarks of search_pieces.cc).
  var SHARED_MARKS = ' !#$%&\'()+,./;<=>?@[]^`{|}';
  var SHARED_MARK = /[ !#$%&'()+,.\/;<=>?@\[\]^`{|}]/g;

  // The search letter of each character as the publisher folds the board's
  // text (FoldForSearch): the plain letter of an accented one, in lower
  // case; a blank for what is no letter or digit.
  function fold(text) {
    var out = '';
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i), ch = text.charAt(i);
      if (c >= 192 && c <= 255) {
        if (searchFold.charAt(c - 192) !== '-') ch = searchFold.charAt(c - 192);
      } else if (c > 255) {
        var at = searchFoldBeyond.indexOf(ch);
        ch = at >= 0 && at % 2 === 0 ? searchFoldBeyond.charAt(at + 1) : ' ';
      }
      c = ch.charCodeAt(0);
      if ((c >= 65 && c <= 90) || (c >= 192 && c <= 222 && c !== 215)) {
        c += 32;
      }
      var letter = (c >= 97 && c <= 122) || (c >= 48 && c <= 57) ||
          (c >= 223 && c <= 255 && c !== 247);
      out += letter ? String.fromCharCode(c) : ' ';
    }
    return out;
  }

  // The words of a query, each once, in the order typed.
  function wordsOf(query) {
    var seen = {}, words = [], all = fold(query).split(' ');
    for (var i = 0; i < all.length; i++) {
      if (all[i] !== '' && !seen['.' + all[i]]) {
        seen['.' + all[i]] = true;
        words.push(all[i]);
      }
    }
    return words;
  }

  // A list of files as the pieces write it: [number, mark] pairs.
  function readList(text, start) {
    var list = [], value = 0, before = start;
    for (var i = 0; i < text.length; i++) {
      var ch = text.charAt(i), last = LAST_DIGITS.indexOf(ch);
      if (last < 0) {
        value = value * 32 + MORE_DIGITS.indexOf(ch);
        continue;
      }
      value = value * 32 + last;
      before += Math.floor(value / 4);
      list.push([before, value % 4]);
      value = 0;
    }
    return list;
  }

  // A word piece's string as [word, value] pairs in one flat array: the
  // value a whole list, or [blocks, names list] for a longer one.
  function readWords(text) {
    var out = [], word = '', at = 0;
    while (at < text.length) {
      var shared = SHARED_MARKS.indexOf(text.charAt(at)), end = at + 1;
      while (text.charAt(end) !== ':' && text.charAt(end) !== '~') end++;
      word = word.slice(0, shared) + text.slice(at + 1, end);
      SHARED_MARK.lastIndex = end;
      var next = SHARED_MARK.exec(text);
      var stop = next ? next.index : text.length, value = text.slice(end, stop);
      if (value.charAt(0) === ':') {
        out.push(word, value.slice(1));
      } else {
        var colon = value.indexOf(':');
        out.push(word, [parseInt(value.slice(1, colon), 36),
                        value.slice(colon + 1)]);
      }
      at = stop;
    }
    return out;
  }

  // A file of a record piece: its string as
  // {name, size, day, description, id, missing, filePage}; filePage null
  // for a file without its page, else the page's name in hex, or '' when
  // that is the name.
  function readRecord(text) {
    var space = text.indexOf(' '), fields = text.slice(3, space).split(',');
    var rest = text.slice(space + 1), mark = rest.indexOf(LINE_MARK);
    var file = {
      name: mark < 0 ? rest : rest.slice(0, mark),
      size: parseInt(fields[0], 36), day: parseInt(text.slice(0, 3), 36),
      description: mark < 0 ? '' : rest.slice(mark + 1).split(LINE_MARK).join('\n'),
      id: null, missing: false, filePage: null
    };
    for (var i = 1; i < fields.length; i++) {
      if (fields[i] === '-') file.missing = true;
      else if (fields[i].charAt(0) === '#') file.id = fields[i].slice(1);
      else if (fields[i].charAt(0) === 'p') file.filePage = fields[i].slice(1);
    }
    if (file.id === null) file.id = 'f-' + upperCase(file.name);
    return file;
  }

  // The link to a file's page from the web root, "files/N/NAME.htm", the
  // name's bytes percent-encoded as the publisher's FilePageLink does: all
  // but letters, digits and "-._~!$()*+,;=@". `hex` the name's bytes in
  // hex, or '' when they are the characters of `name` (all below 128).
  function filePageLink(area, name, hex) {
    var bytes = [];
    if (hex) {
      for (var h = 0; h + 1 < hex.length; h += 2) bytes.push(parseInt(hex.substr(h, 2), 16));
    } else {
      for (var c = 0; c < name.length; c++) bytes.push(name.charCodeAt(c));
    }
    var out = '';
    for (var i = 0; i < bytes.length; i++) {
      var ch = String.fromCharCode(bytes[i]);
      if (/[A-Za-z0-9\-._~!$()*+,;=@]/.test(ch)) {
        out += ch;
      } else {
        out += '%' + (bytes[i] < 16 ? '0' : '') + bytes[i].toString(16).toUpperCase();
      }
    }
    return 'files/' + area + '/' + out + '.htm';
  }

  function upperCase(name) {
    return name.replace(/[a-z]+/g, function (s) { return s.toUpperCase(); });
  }

  // The area of place `place` of a record piece's areas, and the page of
  // it that holds the file's row.
  function areaOf(areas, place) {
    var area = areas[0];
    for (var i = 1; i < areas.length && areas[i][4] <= place; i++) area = areas[i];
    var page = area[0], runs = area[5];
    if (runs) {
      for (var r = 0, left = place - area[4]; r < runs.length; r += 2) {
        page = runs[r];
        if (left < runs[r + 1]) break;
        left -= runs[r + 1];
      }
    }
    return {area: area, page: page};
  }

  function blockOf(number) {
    var piece = Math.floor(number / FILES_PER_RECORD_PIECE), block = 0;
    while (Math.floor(piece / FIRST_BLOCK_PIECES) + 1 >= Math.pow(2, block + 1)) {
      block++;
    }
    return block;
  }
  function blockStart(block) {
    return (Math.pow(2, block) - 1) * FIRST_BLOCK_PIECES * FILES_PER_RECORD_PIECE;
  }

  // The pieces of a sorted [first word, hash] list whose words may begin
  // with `prefix`.
  function piecesFor(list, prefix) {
    var found = [];
    for (var i = 0; i < list.length; i++) {
      var next = i + 1 < list.length ? list[i + 1][0] : null;
      if (next !== null && next <= prefix) continue;
      if (i > 0 && list[i][0].slice(0, prefix.length) > prefix) break;
      found.push(list[i][1]);
    }
    return found;
  }

  // Sorted lists of numbers: what both hold, what either holds.
  function both(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length && j < b.length) {
      if (a[i] < b[j]) i++; else if (a[i] > b[j]) j++;
      else { out.push(a[i]); i++; j++; }
    }
    return out;
  }
  function either(a, b) {
    var out = [], i = 0, j = 0;
    while (i < a.length || j < b.length) {
      if (j === b.length || (i < a.length && a[i] < b[j])) out.push(a[i++]);
      else if (i === a.length || b[j] < a[i]) out.push(b[j++]);
      else { out.push(a[i]); i++; j++; }
    }
    return out;
  }

  // The words one edit away from `word` (a letter more, less, other, or
  // two side by side swapped) among `known`, the most common first.
  function oneEditAway(word, known) {
    function near(a, b) {
      if (a === b || Math.abs(a.length - b.length) > 1) return false;
      var i = 0;
      while (i < a.length && i < b.length && a.charAt(i) === b.charAt(i)) i++;
      if (a.length === b.length) {
        return a.slice(i + 1) === b.slice(i + 1) ||
            (a.charAt(i) === b.charAt(i + 1) && a.charAt(i + 1) === b.charAt(i) &&
             a.slice(i + 2) === b.slice(i + 2));
      }
      return a.length > b.length ? a.slice(i + 1) === b.slice(i)
                                 : a.slice(i) === b.slice(i + 1);
    }
    var found = [];
    for (var i = 0; i < known.length; i++) {
      if (near(word, known[i]) && found.indexOf(known[i]) < 0) found.push(known[i]);
    }
    return found;
  }

  // Where `words` begin words of `text`: [from, to) pairs in order, for
  // the highlight.
  function hitsIn(text, words) {
    var folded = fold(text), hits = [];
    for (var i = 0; i < folded.length; i++) {
      if (folded.charAt(i) === ' ' || (i > 0 && folded.charAt(i - 1) !== ' ')) {
        continue;
      }
      var longest = 0;
      for (var k = 0; k < words.length; k++) {
        if (folded.substr(i, words[k].length) === words[k] &&
            words[k].length > longest) {
          longest = words[k].length;
        }
      }
      if (longest > 0) hits.push([i, i + longest]);
    }
    return hits;
  }

  // The query of an address: ?q= as a form sends it, in UTF-8, or else as
  // single bytes (a form of a page in ISO-8859-1 that sent no UTF-8).
  function queryOfSearch(search) {
    var parts = search.replace(/^\?/, '').split('&');
    for (var i = 0; i < parts.length; i++) {
      if (parts[i].slice(0, 2) !== 'q=') continue;
      var value = parts[i].slice(2).replace(/\+/g, ' ');
      try {
        return decodeURIComponent(value);
      } catch (e) {
        return value.replace(/%([0-9a-fA-F]{2})/g, function (all, hex) {
          return String.fromCharCode(parseInt(hex, 16));
        });
      }
    }
    return '';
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

  function count(n) {
    var text = String(n);
    while (/\d{4}/.test(text)) text = text.replace(/(\d)(\d{3})(?!\d)/, '$1,$2');
    return text + (n === 1 ? ' file' : ' files');
  }

  global.quilldexSearchCore = {
    fold: fold, wordsOf: wordsOf, readList: readList, readWords: readWords,
    readRecord: readRecord, filePageLink: filePageLink, areaOf: areaOf, blockOf: blockOf,
    blockStart: blockStart, piecesFor: piecesFor, both: both, either: either,
    oneEditAway: oneEditAway, hitsIn: hitsIn, queryOfSearch: queryOfSearch,
    humanSize: humanSize,
    count: count
  };
  if (typeof document === 'undefined') return;

  var input = document.getElementById('q');
  var form = document.getElementById('search-form');
  var status = document.getElementById('status');
  var place = document.getElementById('archives');
  var directory = null, arrived = null, loaded = {}, waiting = {};
  var current = null;

  // Each piece calls this once as it runs; the directory comes first, by
  // the page's own script element.
  global.quilldexPiece = function (data) {
    if (directory === null && typeof data === 'object' &&
        !(data instanceof Array)) {
      directory = data;
      if (global.performance && performance.mark) {
        performance.mark('search-data-loaded');
      }
      run(input.value, false);
    } else {
      arrived = data;
    }
  };

  // Loads the piece "search-HASH.js" once; `then` gets its data.
  function load(hash, then) {
    if (loaded.hasOwnProperty(hash)) {
      then(loaded[hash]);
      return;
    }
    if (waiting.hasOwnProperty(hash)) {
      waiting[hash].push(then);
      return;
    }
    waiting[hash] = [then];
    var script = document.createElement('script');
    script.setAttribute('type', 'text/javascript');
    script.onload = function () {
      loaded[hash] = arrived;
      arrived = null;
      var calls = waiting[hash];
      delete waiting[hash];
      for (var i = 0; i < calls.length; i++) calls[i](loaded[hash]);
    };
    script.onerror = function () {
      delete waiting[hash];
      say('A part of the search data is missing: the board is being ' +
          'published again. Please load the page again in a moment.');
    };
    script.setAttribute('src', 'search-' + hash + '.js');
    document.getElementsByTagName('head')[0].appendChild(script);
  }

  // Loads every piece of `hashes`, then calls `then` with their data.
  function loadAll(hashes, then) {
    var data = [], left = hashes.length;
    if (left === 0) {
      then(data);
      return;
    }
    for (var i = 0; i < hashes.length; i++) {
      (function (at) {
        load(hashes[at], function (piece) {
          data[at] = piece;
          if (--left === 0) then(data);
        });
      })(i);
    }
  }

  function say(text, busy) {
    while (status.firstChild) status.removeChild(status.firstChild);
    status.appendChild(document.createTextNode(text));
    status.className = busy ? 'center searching' : 'center';
  }

  // One search: its words, what each word's pieces say, and the files found.
  function Search(query) {
    this.query = query;
    this.words = wordsOf(query);
    this.terms = [];      // per word: [word, whole list or '', blocks,
                          // names list or null]
    this.known = [];      // every word of the loaded word pieces
    this.nextBlock = 0;
    this.found = [];      // [number, words in the name], in number order
    this.seen = {};
    this.ranked = null;
    this.shown = 0;
    this.done = false;
    this.reading = false;
    this.waiters = [];
    this.named = [];
    this.taken = {};
    this.loadingPage = false;  // rows of a page still on their way
  }

  function gone(search) { return search !== current; }

  // The terms of each word from its word pieces.
  function readTerms(search, then) {
    var left = search.words.length;
    for (var w = 0; w < search.words.length; w++) {
      (function (w) {
        var word = search.words[w], hashes = null;
        // A prefix whose words fill many word pieces has a piece of its own.
        for (var f = 0; f < directory.prefixes.length; f++) {
          if (directory.prefixes[f][0] === word) hashes = [directory.prefixes[f][1]];
        }
        loadAll(hashes || piecesFor(directory.ranges, word), function (pieces) {
          var terms = [];
          for (var p = 0; p < pieces.length; p++) {
            var piece = readWords(pieces[p]);
            for (var i = 0; i < piece.length; i += 2) {
              if (piece[i].indexOf('*') < 0) search.known.push(piece[i]);
              if (piece[i].slice(0, word.length) !== word) continue;
              var value = piece[i + 1];
              terms.push(typeof value === 'string' ? [piece[i], value, 0, null]
                                                   : [piece[i], '', value[0], value[1]]);
            }
          }
          search.terms[w] = terms;
          if (--left === 0) then();
        });
      })(w);
    }
  }

  // The files of block `block` for every word, and those all words share.
  function readBlock(search, block, then) {
    var hashes = [], lists = [];
    var pieces = directory.blocks[block] || [];
    for (var w = 0; w < search.words.length; w++) {
      var word = search.words[w], needed = false;
      for (var t = 0; t < search.terms[w].length; t++) {
        if (search.terms[w][t][2] & Math.pow(2, block)) needed = true;
      }
      if (needed) hashes = hashes.concat(piecesFor(pieces, word));
    }
    loadAll(hashes, function (data) {
      var inBlock = {};
      for (var d = 0; d < data.length; d++) {
        for (var i = 0; i < data[d].length; i += 2) {
          inBlock['.' + data[d][i]] = data[d][i + 1];
        }
      }
      var from = blockStart(block), to = blockStart(block + 1);
      var shared = null, marks = {};
      for (var w = 0; w < search.words.length; w++) {
        var files = [];
        for (var t = 0; t < search.terms[w].length; t++) {
          var term = search.terms[w][t], list = [];
          if (term[2] === 0) {
            list = readList(term[1], 0);
          } else if (inBlock.hasOwnProperty('.' + term[0])) {
            list = readList(inBlock['.' + term[0]], from);
          }
          var numbers = [];
          for (var i = 0; i < list.length; i++) {
            if (list[i][0] < from || list[i][0] >= to) continue;
            numbers.push(list[i][0]);
            if (list[i][1] > 0) marks[w + '.' + list[i][0]] = true;
          }
          files = either(files, numbers);
        }
        shared = shared === null ? files : both(shared, files);
      }
      for (var s = 0; s < shared.length; s++) {
        var inName = 0;
        for (var k = 0; k < search.words.length; k++) {
          if (marks[k + '.' + shared[s]]) inName++;
        }
        search.found.push([shared[s], inName]);
      }
      then();
    });
  }

  // The records of files `numbers` (readRecord), each with its area and
  // the page of its row, given to `each` in their order as soon as it and
  // those before it are in; then `then`. The piece of the first comes
  // alone, so that the first row waits for no other piece; the others are
  // asked for then, all at once, in the order of their first file.
  function readRecords(numbers, each, then) {
    var next = 0, finished = false;
    function pieceOf(at) {
      return directory.records[Math.floor(numbers[at] / FILES_PER_RECORD_PIECE)];
    }
    function give() {
      while (next < numbers.length && loaded.hasOwnProperty(pieceOf(next))) {
        var piece = loaded[pieceOf(next)];
        var place = numbers[next] % FILES_PER_RECORD_PIECE;
        var file = readRecord(piece[1][place]), where = areaOf(piece[0], place);
        file.area = where.area;
        file.page = where.page;
        next++;
        each(file);
      }
      if (next === numbers.length && !finished) {
        finished = true;
        then();
      }
    }
    if (numbers.length === 0) {
      give();
      return;
    }
    load(pieceOf(0), function () {
      give();
      var asked = {};
      for (var i = next; i < numbers.length; i++) {
        var hash = pieceOf(i);
        if (loaded.hasOwnProperty(hash) || asked.hasOwnProperty(hash)) continue;
        asked[hash] = true;
        load(hash, give);
      }
    });
  }

  // The files whose name begins with a word of a one-word query rank first
  // wherever they are on the board: 0 when the name's first word is the
  // query, else 1 (a query of more words ranks them among the files read).
  // The blocks that may hold files of every word: with a word whose lists
  // are all whole, only the blocks of those lists.
  function readNamed(search) {
    var named = {};
    search.possible = null;
    for (var w = 0; w < search.words.length; w++) {
      var blocks = {}, whole = true;
      for (var t = 0; t < search.terms[w].length; t++) {
        var term = search.terms[w][t];
        var list = readList(term[3] === null ? term[1] : term[3], 0);
        if (term[3] !== null) whole = false;
        for (var i = 0; i < list.length; i++) {
          if (term[3] === null) blocks[blockOf(list[i][0])] = true;
          if (w !== 0 || search.words.length > 1) continue;
          if (term[3] !== null || list[i][1] === 2) {
            var tier = term[0] === search.words[0] ? 0 : 1;
            if (!named.hasOwnProperty(list[i][0]) || named[list[i][0]] > tier) {
              named[list[i][0]] = tier;
            }
          }
        }
      }
      if (!whole) continue;
      if (search.possible === null) {
        search.possible = blocks;
      } else {
        for (var b in search.possible) {
          if (!blocks[b]) delete search.possible[b];
        }
      }
    }
    search.named = [];
    for (var number in named) {
      search.named.push([parseInt(number, 10), named[number] * 1000]);
    }
  }

  // The number of blocks of the board's files.
  function blockCount() {
    var pieces = directory.records.length;
    return pieces === 0 ? 0 : blockOf((pieces - 1) * FILES_PER_RECORD_PIECE) + 1;
  }

  // The blocks read in turn, one at a time, until `wanted` files are found
  // or none is left; then `then`.
  function readUntil(search, wanted, then) {
    search.waiters.push([wanted, then]);
    if (!search.reading) readNext(search);
  }
  function readNext(search) {
    if (gone(search)) return;
    while (search.possible !== null && search.nextBlock < blockCount() &&
           !search.possible[search.nextBlock]) {
      search.nextBlock++;
    }
    search.done = search.nextBlock >= blockCount();
    var still = [];
    var ready = [];
    for (var i = 0; i < search.waiters.length; i++) {
      var waiter = search.waiters[i];
      // The files named by a one-word query rank first: as many of them
      // are a page of their own.
      if (search.done || search.found.length >= waiter[0] ||
          search.named.length >= waiter[0]) {
        ready.push(waiter[1]);
      } else {
        still.push(waiter);
      }
    }
    search.waiters = still;
    search.reading = still.length > 0;
    if (search.reading) {
      readBlock(search, search.nextBlock++, function () { readNext(search); });
    }
    for (var j = 0; j < ready.length; j++) ready[j]();
  }

  // The files found so far in their order: those named by the query
  // first, then more query words in the name, then the board's order.
  function rank(search) {
    var order = [], taken = {};
    var named = search.named.slice().sort(function (a, b) {
      return a[1] - b[1] || a[0] - b[0];
    });
    for (var i = 0; i < named.length; i++) {
      if (named[i][1] < 2000) {
        order.push(named[i][0]);
        taken[named[i][0]] = true;
      }
    }
    var rest = search.found.slice().sort(function (a, b) {
      return b[1] - a[1] || a[0] - b[0];
    });
    for (var j = 0; j < rest.length; j++) {
      if (!taken[rest[j][0]]) order.push(rest[j][0]);
    }
    search.ranked = order;
    search.total = order.length;
  }

  function cell(row, text) {
    var td = document.createElement('td');
    if (text !== undefined) td.appendChild(document.createTextNode(text));
    row.appendChild(td);
    return td;
  }

  // `text` into `parent` with the words the query begins marked.
  function appendMarked(parent, text, words) {
    var hits = hitsIn(text, words), at = 0;
    for (var i = 0; i < hits.length; i++) {
      parent.appendChild(document.createTextNode(text.slice(at, hits[i][0])));
      var mark = document.createElement('b');
      mark.className = 'hit';
      mark.appendChild(document.createTextNode(text.slice(hits[i][0], hits[i][1])));
      parent.appendChild(mark);
      at = hits[i][1];
    }
    parent.appendChild(document.createTextNode(text.slice(at)));
  }

  // A description line with its first address linked, as on the pages.
  function appendLine(pre, line, words) {
    var at = line.indexOf('http://');
    if (at < 0) {
      appendMarked(pre, line, words);
      return;
    }
    var end = line.indexOf(' ', at);
    if (end < 0) end = line.length;
    var link = document.createElement('a');
    link.setAttribute('href', line.slice(at, end));
    link.appendChild(document.createTextNode(line.slice(at, end)));
    appendMarked(pre, line.slice(0, at), words);
    pre.appendChild(link);
    appendMarked(pre, line.slice(end), words);
  }

  function isoDate(days) {
    return new Date(days * 86400000).toISOString().slice(0, 10);
  }

  function fileRow(record, words) {
    var name = record.name, area = record.area;
    var lower = name.replace(/[A-Z]+/g, function (s) { return s.toLowerCase(); });
    var row = document.createElement('tr');
    if (record.missing) {
      // Listed, but its download folder does not hold it: no link.
      var named = cell(row);
      appendMarked(named, lower, words);
      named.appendChild(document.createTextNode(' '));
      var note = document.createElement('em');
      note.appendChild(document.createTextNode('(not on the board)'));
      named.appendChild(note);
    } else {
      var anchor = document.createElement('a');
      anchor.setAttribute('href', area[2] + (area[3] ? upperCase(name) : lower));
      appendMarked(anchor, lower, words);
      var linked = cell(row);
      linked.appendChild(anchor);
      // Its own page (--file-pages), as new.htm links it.
      if (record.filePage !== null && area[6] !== undefined) {
        var contents = document.createElement('a');
        contents.setAttribute('href', filePageLink(area[6], name, record.filePage));
        contents.appendChild(document.createTextNode('(contents)'));
        linked.appendChild(document.createTextNode(' '));
        linked.appendChild(contents);
      }
    }
    cell(row, humanSize(record.size)).setAttribute('title', record.size + ' bytes');
    cell(row, record.day > 0 ? isoDate(record.day) : '');
    var pre = document.createElement('pre');
    var lines = record.description.split('\n');
    for (var i = 0; i < lines.length; i++) {
      if (i > 0) pre.appendChild(document.createTextNode('\n'));
      appendLine(pre, lines[i], words);
    }
    cell(row).appendChild(pre);
    // The file's own row on the page of its area that holds it.
    var page = document.createElement('a');
    page.setAttribute('href', record.page + '#' + record.id);
    appendMarked(page, area[1], words);
    cell(row).appendChild(page);
    return row;
  }

  function table() {
    var table = document.createElement('table');
    table.setAttribute('border', '1');
    table.setAttribute('cellpadding', '5');
    table.setAttribute('summary',
        'Files found with name, size, date, description and area');
    var body = document.createElement('tbody');
    var head = document.createElement('tr');
    var titles = ['Name', 'Size', 'Date', 'Description', 'Area'];
    for (var i = 0; i < titles.length; i++) {
      var th = document.createElement('th');
      th.appendChild(document.createTextNode(titles[i]));
      head.appendChild(th);
    }
    body.appendChild(head);
    table.appendChild(body);
    place.appendChild(table);
    return body;
  }

  function statusOf(search) {
    if (search.done) return count(search.total);
    return 'The first ' + search.shown + ' of at least ' +
        count(search.total) + ' (counting the rest)';
  }

  // The next page of the search's files into its table, and the button
  // for the page after it.
  function showMore(search) {
    readUntil(search, search.shown + PAGE + 1, function () {
      if (gone(search)) return;
      rank(search);
      var numbers = [];
      for (var n = 0; n < search.ranked.length && numbers.length < PAGE; n++) {
        if (!search.taken[search.ranked[n]]) numbers.push(search.ranked[n]);
      }
      for (var m = 0; m < numbers.length; m++) search.taken[numbers[m]] = true;
      // Each row as soon as it and those above it are in; the page's count
      // once the whole page is.
      say('Searching\u2026', true);
      search.loadingPage = true;
      readRecords(numbers, function (record) {
        if (gone(search)) return;
        if (!search.body) search.body = table();
        search.body.appendChild(fileRow(record, search.words));
        search.shown++;
        if (global.performance && performance.mark && search.shown === 1) {
          performance.mark('search-results-shown');
        }
      }, function () {
        if (gone(search)) return;
        search.loadingPage = false;
        if (global.performance && performance.mark && search.shown <= PAGE) {
          performance.mark('search-page-shown');
        }
        say(statusOf(search));
        placeMore(search);
        if (!search.done) {
          // The rest counted in the background, for the total.
          readUntil(search, Infinity, function () {
            if (gone(search)) return;
            rank(search);
            // A page on its way says the count once it is in.
            if (search.loadingPage) return;
            say(statusOf(search));
            placeMore(search);
          });
        }
      });
    });
  }

  function placeMore(search) {
    if (search.more) {
      search.more.parentNode.removeChild(search.more);
      search.more = null;
    }
    if (search.shown >= search.ranked.length) return;
    var button = document.createElement('button');
    button.setAttribute('type', 'button');
    button.setAttribute('id', 'more');
    button.appendChild(document.createTextNode('More'));
    button.onclick = function () {
      button.disabled = true;
      showMore(search);
    };
    var p = document.createElement('p');
    p.className = 'center';
    p.appendChild(button);
    place.appendChild(p);
    search.more = p;
  }

  // A word one edit away for the first query word that finds nothing,
  // from the common words (a piece read only now) and those of the word
  // pieces read; then `then`.
  function suggest(search, then) {
    var missing = false;
    for (var m = 0; m < search.words.length; m++) {
      if (search.terms[m].length === 0) missing = true;
    }
    if (!missing) {
      then();
      return;
    }
    load(directory.suggest, function (common) {
      if (!gone(search)) offer(search, common);
      then();
    });
  }
  function offer(search, common) {
    for (var w = 0; w < search.words.length; w++) {
      if (search.terms[w].length > 0) continue;
      var near = oneEditAway(search.words[w], common.concat(search.known));
      if (near.length === 0) continue;
      var words = search.words.slice();
      words[w] = near[0];
      var p = document.createElement('p');
      p.className = 'center';
      p.setAttribute('id', 'suggestion');
      p.appendChild(document.createTextNode('Did you mean '));
      var link = document.createElement('a');
      link.setAttribute('href', '?q=' + encodeURIComponent(words.join(' ')));
      link.appendChild(document.createTextNode(words.join(' ')));
      link.onclick = function (event) {
        input.value = words.join(' ');
        run(input.value, true);
        if (event && event.preventDefault) event.preventDefault();
        return false;
      };
      p.appendChild(link);
      p.appendChild(document.createTextNode('?'));
      place.appendChild(p);
      return;
    }
  }

  // Runs the query in the box; with `remember` it is a step of the
  // history, else it takes the place of the one before.
  function run(query, remember) {
    if (directory === null) {
      if (wordsOf(query).length > 0) say('Searching\u2026', true);
      return;
    }
    var search = new Search(query);
    current = search;
    while (place.firstChild) place.removeChild(place.firstChild);
    if (search.words.length === 0) {
      say('Type words: the files with a word beginning with each of them ' +
          'in the name, the description or the area\'s title are listed.');
      return;
    }
    say('Searching\u2026', true);
    readTerms(search, function () {
      if (gone(search)) return;
      readNamed(search);
      (function () {
        readUntil(search, PAGE + 1, function () {
          if (gone(search)) return;
          rank(search);
          if (search.ranked.length === 0 && search.done) {
            suggest(search, function () {
              if (gone(search)) return;
              say('No file holds every word.');
              if (global.performance && performance.mark) {
                performance.mark('search-results-shown');
              }
            });
            return;
          }
          showMore(search);
        });
      })();
    });
  }

  function remember(query, push) {
    var address = '?q=' + encodeURIComponent(query).replace(/%20/g, '+');
    try {
      if (push) {
        global.history.pushState({q: query}, '', address);
      } else {
        global.history.replaceState({q: query}, '', address);
      }
    } catch (e) {
      // An address that cannot change (some browsers from file://).
    }
  }

  // What the visitor typed before the script ran stays.
  if (input.value === '') input.value = queryOfSearch(global.location.search);
  run(input.value, false);
  var typed = null;
  input.addEventListener('input', function () {
    if (typed !== null) clearTimeout(typed);
    typed = setTimeout(function () {
      typed = null;
      run(input.value, false);
      remember(input.value, false);
    }, 60);
  });
  form.addEventListener('submit', function (event) {
    event.preventDefault();
    run(input.value, true);
    remember(input.value, true);
  });
  global.addEventListener('popstate', function () {
    input.value = queryOfSearch(global.location.search);
    run(input.value, false);
  });
  global.addEventListener('load', function () {
    if (directory === null) {
      say('The search data of this page is missing: the board is being ' +
          'published again. Please load the page again in a moment.');
    }
  });
})(this);
