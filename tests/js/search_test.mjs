// The search script's folding, words, matching and result rows, run under
// Node on a page of plain objects (search_page.mjs); its page behaviour in a
// browser is tested in tests/e2e/site_e2e_test.cc.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { boardData, openPage } from './search_page.mjs';

const kPrefix = 'http://bbs.example.org/files/';

// Two areas of a few files, with accents, a character beyond Latin-1 and
// words that stand across the end of one record and the start of the next.
const kBoard = boardData([
  { page: '1.htm', title: 'Mail &amp; QWK', prefix: kPrefix, upper: true,
    files: [
      { name: 'QWKQUILL.ZIP', days: 8998, size: 203488,
        description: 'QWK reader "Quill"\nUploaded by: René Lefèvre' },
      { name: 'HARBTERM.ZIP', days: 9000, size: 1024,
        description: 'Terminal with zmodem and kermit' },
      { name: 'NODELIST.TXT', days: 0, size: 1,
        description: 'Boxes ─ and a link http://www.example.org/n?a=1&b=2 here' },
    ] },
  { page: 'games.htm', title: 'Games', prefix: '', upper: false,
    files: [
      { name: 'Tetrix.ZIP', days: 9100, size: 0,
        description: 'Blocks (a C++ game), Über schnell' },
      { name: 'ZMODEM.DOC', days: 9101, size: 9,
        description: 'Manual of C:\\ZM\\ZMODEM.EXE, 1/2' },
    ] },
]);

describe('folding and words', () => {
  const kCases = [
    // An accented letter matches its plain letter either way round, in any
    // letter case; Latin letters beyond U+00FF fold too.
    ['rene', ['qwkquill.zip']],
    ['RENÉ lefèvre', ['qwkquill.zip']],
    ['uber', ['tetrix.zip']],
    ['ÜBER', ['tetrix.zip']],
    ['quıll', ['qwkquill.zip']],
    // Blanks, tabs and control characters separate words; a word typed
    // twice counts once; the order of the words does not matter.
    ['  zmodem\tterminal ', ['harbterm.zip']],
    ['kermit\x01harbterm kermit', ['harbterm.zip']],
    ['kermit\x7fharbterm\x85zmodem', ['harbterm.zip']],
    ['terminal harbterm', ['harbterm.zip']],
    // A character beyond Latin-1 that folds to no letter separates words,
    // as the data holds it.
    ['boxes─link', ['nodelist.txt']],
    // Characters of regular expressions are plain characters.
    ['c++', ['tetrix.zip']],
    ['(a', ['tetrix.zip']],
    ['.zip', ['qwkquill.zip', 'harbterm.zip', 'tetrix.zip']],
    ['n?a=1&b', ['nodelist.txt']],
    ['c:\\zm\\', ['zmodem.doc']],
    ['1/2', ['zmodem.doc']],
    ['q.ill', []],
    ['[', []],
  ];
  for (const [query, names] of kCases) {
    it(JSON.stringify(query), () => {
      const page = openPage(kBoard);
      page.type(query);
      assert.deepEqual(page.names(), names);
    });
  }
});

describe('matching', () => {
  it('needs every word in the name or the description of one file', () => {
    const page = openPage(kBoard);
    for (const [query, names] of [
      ['zmodem', ['harbterm.zip', 'zmodem.doc']],
      ['zmodem manual', ['zmodem.doc']],
      ['terminal manual', []],
      // The end of one record and the start of the next are not one text.
      ['kermitnodelist', []],
      ['here tetrix', []],
    ]) {
      page.type(query);
      assert.deepEqual(page.names(), names, query);
    }
  });

  it('never matches the date and size that a record holds after its text', () => {
    // HARBTERM.ZIP holds its date and size as "6xc" and "sg" in base 36.
    const page = openPage(kBoard);
    page.type('6xcsg');
    assert.deepEqual(page.names(), []);
    page.type('sg');
    assert.deepEqual(page.names(), []);
  });

  it('lists the files in board order, at most 200, and says how many', () => {
    const files = [];
    for (let i = 0; i < 250; i++) {
      files.push({ name: `F${String(i).padStart(4, '0')}.ZIP`, size: i,
                   description: i % 2 ? 'odd one' : 'even one' });
    }
    const page = openPage(boardData([
      { page: 'a.htm', title: 'A', prefix: '', upper: true, files }]));
    page.type('one');
    const names = page.names();
    assert.equal(names.length, 200);
    assert.equal(names[0], 'f0000.zip');
    assert.equal(names[199], 'f0199.zip');
    assert.equal(page.status, 'The first 200 of 250 files: 50 more, add a word.');
    page.type('odd f01');
    assert.equal(page.names().length, 50);
    assert.equal(page.status, '50 files');
  });

  it('says what it found, or what to do', () => {
    const page = openPage(kBoard);
    for (const [query, status] of [
      ['', 'Type words: the files whose name or description holds every ' +
           'one of them are listed.'],
      ['  ', 'Type words: the files whose name or description holds every ' +
             'one of them are listed.'],
      ['zzqx', 'No file holds every word.'],
      ['kermit', '1 file'],
      ['zmodem', '2 files'],
    ]) {
      page.type(query);
      assert.equal(page.status, status, JSON.stringify(query));
    }
    page.type('zzqx');
    assert.deepEqual(page.rows(), []);
  });
});

describe('result rows', () => {
  it('show each file as its area page does', () => {
    const page = openPage(kBoard);
    page.type('rene');
    assert.deepEqual(page.headings(),
                     ['Name', 'Size', 'Date', 'Description', 'Area']);
    assert.deepEqual(page.rows(), [[
      { text: 'qwkquill.zip', title: null,
        href: 'http://bbs.example.org/files/QWKQUILL.ZIP' },
      { text: '199 KB', title: '203488 bytes', href: null },
      { text: '1994-08-21', title: null, href: null },
      { text: 'QWK reader "Quill"\nUploaded by: René Lefèvre', title: null,
        href: null },
      { text: 'Mail & QWK', title: null, href: '1.htm' },
    ]]);
  });

  it('link names in lower case unless the area links them in upper case', () => {
    const page = openPage(kBoard);
    page.type('tetrix');
    const [row] = page.rows();
    assert.equal(row[0].text, 'tetrix.zip');
    assert.equal(row[0].href, 'tetrix.zip');
    assert.equal(row[4].href, 'games.htm');
  });

  it('link the first address of a description line, and keep its text', () => {
    const page = openPage(kBoard);
    page.type('nodelist');
    const [row] = page.rows();
    assert.equal(row[3].href, 'http://www.example.org/n?a=1&b=2');
    assert.equal(row[3].text,
                 'Boxes ─ and a link http://www.example.org/n?a=1&b=2 here');
    assert.equal(row[2].text, '');
  });

  it('write sizes as people read them', () => {
    const kSizes = [
      [0, '0 bytes'], [1, '1 byte'], [1023, '1023 bytes'], [1024, '1.0 KB'],
      [1075, '1.0 KB'], [1076, '1.1 KB'], [10188, '9.9 KB'],
      [10189, '10 KB'], [412671, '403 KB'], [1048063, '1023 KB'],
      [1048064, '1.0 MB'], [1073741824, '1.0 GB'],
      [2 ** 40 * 1500, '1.5 PB'],
    ];
    const page = openPage(boardData([{
      page: 's.htm', title: 'S', prefix: '', upper: false,
      files: kSizes.map(([size], i) => ({ name: `S${i}.ZIP`, size,
                                          description: 'sized' })),
    }]));
    page.type('sized');
    assert.deepEqual(page.rows().map((row) => [row[1].title, row[1].text]),
                     kSizes.map(([size, text]) => [`${size} bytes`, text]));
  });

  it('show the text of the data as text, the title and prefix decoded', () => {
    const prefix = 'http://x/&quot;"><img src=x onerror=body.id=5><a x="';
    const description = '<script>body.id=6</script><b onclick="x()">&amp;</b>';
    const page = openPage(boardData([
      { page: 'a"b.htm', title: '&lt;i&gt;Caf&#233; &amp; <b>', prefix,
        upper: false,
        files: [{ name: '<B>"X&.ZIP', size: 1, description }] },
    ]));
    page.type('x&');
    const [row] = page.rows();
    assert.equal(row[0].text, '<b>"x&.zip');
    assert.equal(row[0].href,
                 'http://x/""><img src=x onerror=body.id=5><a x="<b>"x&.zip');
    assert.equal(row[3].text, description);
    assert.equal(row[4].text, '<i>Café & <b>');
    assert.equal(row[4].href, 'a"b.htm');
  });
});

describe('the address', () => {
  it('gives the words searched at start', () => {
    for (const [search, query, names] of [
      ['?q=ren%C3%A9+lef%C3%A8vre', 'rené lefèvre', ['qwkquill.zip']],
      ['?x=1&q=kermit&y=2', 'kermit', ['harbterm.zip']],
      ['?qx=zmodem&q=kermit', 'kermit', ['harbterm.zip']],
      // A query that is not percent-encoded UTF-8 is taken as it stands.
      ['?q=%E9t%', '%E9t%', []],
      ['', '', []],
    ]) {
      const page = openPage(kBoard, search);
      assert.equal(page.query, query, search);
      assert.deepEqual(page.names(), names, search);
    }
  });

  it('follows what is typed, blanks as "+"', () => {
    const page = openPage(kBoard);
    page.type('zmodem manual&');
    assert.deepEqual(page.addresses, ['?q=zmodem+manual%26']);
  });
});

it('says so when the data did not load', () => {
  const page = openPage(undefined);
  assert.match(page.status, /^The search data of this page is missing/);
  assert.deepEqual(page.rows(), []);
});
