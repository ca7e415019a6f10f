// The pure parts of the search script (publisher/site/search.js) under
// Node: the script's own text run in a context of its own without a page,
// where it gives its functions as quilldexSearchCore. Its page behaviour is
// tested in Chromium (tests/e2e/search_e2e_test.cc, site_e2e_test.cc).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { describe, it } from 'node:test';
import vm from 'node:vm';

const scriptText = readFileSync(
    new URL('../../publisher/site/search.js', import.meta.url), 'utf8');

// The folding tables that the page defines before the script: U+00C0 to
// U+00FF, and the letters beyond as pairs (FoldLines of search.cc).
const kFoldLatin1 =
    'AAAAAA-CEEEEIIII-NOOOOO--UUUUY--aaaaaa-ceeeeiiii-nooooo--uuuuy-y';
const kFoldBeyond = '\u0131i\u0160S\u0161s\u0178Y\u017dZ\u017ez';

function core() {
  const context = { searchFold: kFoldLatin1, searchFoldBeyond: kFoldBeyond };
  vm.createContext(context);
  vm.runInContext(scriptText, context);
  return context.quilldexSearchCore;
}
const search = core();

describe('words of a query', () => {
  const kCases = [
    // Letter case and accents go, Latin letters beyond U+00FF too; a
    // Latin-1 letter with no plain letter stays one (ß, æ).
    ['RENÉ Lefèvre', ['rene', 'lefevre']],
    ['Über quıll Šárka', ['uber', 'quill', 'sarka']],
    ['Straße Æther', ['straße', 'æther']],
    // What is no letter or digit separates words: the parts of a file
    // name are its words; a word typed twice counts once.
    ['qwkquill.zip', ['qwkquill', 'zip']],
    ['c++ (a) 1/2', ['c', 'a', '1', '2']],
    ['zmodem\tZMODEM x\u0085y ─box', ['zmodem', 'x', 'y', 'box']],
    ['×÷ ', []],
  ];
  for (const [query, words] of kCases) {
    it(JSON.stringify(query), () => {
      assert.deepEqual([...search.wordsOf(query)], words);
    });
  }
});

describe('lists of files', () => {
  it('reads numbers of five bits a character, the last digit ending each', () => {
    // 0, 31, 32, 1025: each (number - the one before) * 4 + mark.
    assert.deepEqual(JSON.parse(JSON.stringify(search.readList('0VX0XW1', 0))),
                     [[0, 0], [7, 3], [15, 0], [271, 1]]);
    // A block's list counts from its first number.
    assert.deepEqual(JSON.parse(JSON.stringify(search.readList('2', 3072))),
                     [[3072, 2]]);
    assert.deepEqual([...search.readList('', 0)], []);
  });
  it('knows the blocks of the files: record pieces 0-7, 8-23, 24-55, ...', () => {
    const kPiece = 1024;
    const blocks = [0, 8 * kPiece - 1, 8 * kPiece, 24 * kPiece - 1, 24 * kPiece,
                    56 * kPiece - 1, 56 * kPiece].map(search.blockOf);
    assert.deepEqual(blocks, [0, 0, 1, 1, 2, 2, 3]);
    assert.deepEqual([0, 1, 2, 3].map(search.blockStart),
                     [0, 8 * kPiece, 24 * kPiece, 56 * kPiece]);
  });
  it('reads the words of a word piece, each after the letters it shares', () => {
    // "modem" whole, "modems" (shares 5: '&') whole, "zip" long: blocks 0
    // and 2 (5 in base 36), no file named by it; "zip*" (shares 3: '$') a
    // merged list; a word that shares 25 letters ('}', the most) and one
    // of a Latin-1 letter.
    const long = 'abcdefghijklmnopqrstuvwxyz';
    const words = search.readWords(
        ' modem:2W1&s:8 zip~5:$*:0V ' + long + ':1}z0:2 \u00e9t\u00e9:X3');
    assert.deepEqual(JSON.parse(JSON.stringify(words)),
                     ['modem', '2W1', 'modems', '8', 'zip', [5, ''],
                      'zip*', '0V', long, '1', long.slice(0, 25) + 'z0', '2',
                      '\u00e9t\u00e9', 'X3']);
    assert.deepEqual([...search.readWords('')], []);
  });
  it('joins and meets sorted lists', () => {
    assert.deepEqual([...search.both([1, 3, 5, 9], [3, 4, 9, 10])], [3, 9]);
    assert.deepEqual([...search.either([1, 5], [0, 5, 7])], [0, 1, 5, 7]);
    assert.deepEqual([...search.both([], [1])], []);
  });
});

describe('records', () => {
  const kLine = '\u007f';
  const kCases = [
    // Day 9299 ("76b"), size 412736 ("8ugw"), a description of two lines.
    ['76b8ugw RENE.ZIP' + kLine + 'By Ren\u00e9' + kLine + 'box',
     {name: 'RENE.ZIP', size: 412736, day: 9299, description: 'By Ren\u00e9\nbox',
      id: 'f-RENE.ZIP', missing: false, filePage: null}],
    // No day, no description; not on the board; the id as written.
    ['0000,-,#f-X:26Y.ZIP x&y.zip',
     {name: 'x&y.zip', size: 0, day: 0, description: '', id: 'f-X:26Y.ZIP',
      missing: true, filePage: null}],
    // A name with a blank stays whole; the id from a name in lower case.
    ['00a1 my file.zip', {name: 'my file.zip', size: 1, day: 10,
                          description: '', id: 'f-MY FILE.ZIP', missing: false,
                          filePage: null}],
    // With its page: named by the name, or by the bytes in hex.
    ['0001,#f-A_B,p A#B.ZIP', {name: 'A#B.ZIP', size: 1, day: 0, description: '',
                               id: 'f-A_B', missing: false, filePage: ''}],
    ['0001,p81452E5A4950 \u00fcE.ZIP',
     {name: '\u00fcE.ZIP', size: 1, day: 0, description: '', id: 'f-\u00fcE.ZIP',
      missing: false, filePage: '81452E5A4950'}],
  ];
  for (const [text, file] of kCases) {
    it(JSON.stringify(text), () => {
      assert.deepEqual(JSON.parse(JSON.stringify(search.readRecord(text))), file);
    });
  }
  it('finds the area of a place and the page of its row', () => {
    // Area 7 from place 0 on one page; area 9 from place 8 with 3 rows on
    // its second page, then the rest on its third.
    const areas = [['7.htm', 'Seven', '/f/', 0, 0],
                   ['9.htm', 'Nine', '/g/', 0, 8, ['9-2.htm', 3, '9-3.htm', 1000]]];
    const pages = [0, 7, 8, 10, 11, 40].map((place) => {
      const where = search.areaOf(areas, place);
      return where.area[1] + ' ' + where.page;
    });
    assert.deepEqual(pages, ['Seven 7.htm', 'Seven 7.htm', 'Nine 9-2.htm',
                             'Nine 9-2.htm', 'Nine 9-3.htm', 'Nine 9-3.htm']);
  });
});

describe('links to file pages', () => {
  // Records as the publisher writes them and the links its FilePageLink
  // gives (SearchPieces.FilesWithTheirPagesAreMarkedAndTheAreaNumbered
  // holds the C++ to the same table): the name's bytes percent-encoded
  // but letters, digits and "-._~!$()*+,;=@".
  const kCases = [
    ['0001,p A#B.ZIP', 'files/7/A%23B.ZIP.htm'],
    ['0001,p C%41.ZIP', 'files/7/C%2541.ZIP.htm'],
    ['0001,p Q?X.ZIP', 'files/7/Q%3FX.ZIP.htm'],
    ['0001,p S P.ZIP', 'files/7/S%20P.ZIP.htm'],
    ['0001,p X&Y.ZIP', 'files/7/X%26Y.ZIP.htm'],
    ['0001,p D"Q.ZIP', 'files/7/D%22Q.ZIP.htm'],
    ['0001,p a-._~!$()*+,;=@z.ZIP', 'files/7/a-._~!$()*+,;=@z.ZIP.htm'],
    // A byte above 127, shown as U+00FC in code page 437, and a page named
    // in other letters than the listing: the bytes from the hex.
    ['0001,p81452E5A4950 \u00fcE.ZIP', 'files/7/%81E.ZIP.htm'],
    ['0001,p4B4F454E49472E5A4950 koenig.zip', 'files/7/KOENIG.ZIP.htm'],
  ];
  for (const [text, link] of kCases) {
    it(JSON.stringify(text), () => {
      const file = search.readRecord(text);
      assert.equal(search.filePageLink(7, file.name, file.filePage), link);
    });
  }
});

describe('pieces of a word', () => {
  const kRanges = [['a', 1], ['fa', 2], ['fz', 3], ['m', 4]];
  for (const [prefix, pieces] of [
    // Words that begin with "f" may stand before "fa" too.
    ['f', [1, 2, 3]], ['fb', [2]], ['fz', [3]], ['fzz', [3]],
    ['a', [1]], ['0', [1]], ['z', [4]], ['m', [4]],
  ]) {
    it(prefix, () => {
      assert.deepEqual([...search.piecesFor(kRanges, prefix)], pieces);
    });
  }
});

describe('suggestions', () => {
  const kKnown = ['windows', 'zmodem', 'modem', 'modems', 'window', 'kermit'];
  for (const [word, near] of [
    ['windwos', ['windows']],  // two letters swapped
    ['zmodme', ['zmodem']],
    ['modm', ['modem']],       // a letter left out
    ['modemz', ['modem', 'modems']],
    ['nodem', ['modem']],      // a letter replaced
    ['wimdos', []],            // two edits
    ['kermit', []],            // the word itself is no suggestion
  ]) {
    it(word, () => {
      assert.deepEqual([...search.oneEditAway(word, kKnown)], near);
    });
  }
});

describe('the highlight', () => {
  it('marks where the words begin words of the text', () => {
    const hits = (text, words) =>
      JSON.parse(JSON.stringify(search.hitsIn(text, words)));
    assert.deepEqual(hits('ZMODEM-2 and Zmodem', ['zmodem']), [[0, 6], [13, 19]]);
    assert.deepEqual(hits('HarbourTerm terminal', ['term']), [[12, 16]]);
    assert.deepEqual(hits('By René Lefèvre', ['rene', 'lef']), [[3, 7], [8, 11]]);
    // The longest of two words that begin at one place.
    assert.deepEqual(hits('modems', ['mod', 'modem']), [[0, 5]]);
  });
});

describe('the address and the figures', () => {
  for (const [address, query] of [
    ['?q=Ren%C3%A9', 'Ren\u00e9'],       // a form that sent UTF-8
    ['?q=Ren%E9+Lef%E8vre', 'Ren\u00e9 Lef\u00e8vre'],  // one that did not
    ['?x=1&q=a+b%2Bc', 'a b+c'],
    ['?q=100%', '100%'],
    ['', ''],
  ]) {
    it(address, () => assert.equal(search.queryOfSearch(address), query));
  }
  it('counts files with thousands separated', () => {
    assert.deepEqual([0, 1, 999, 1234, 1234567].map(search.count),
                     ['0 files', '1 file', '999 files', '1,234 files',
                      '1,234,567 files']);
  });
  it('writes sizes as the pages do', () => {
    assert.deepEqual([1, 1023, 1076, 412736, 1048064].map(search.humanSize),
                     ['1 byte', '1023 bytes', '1.1 KB', '403 KB', '1.0 MB']);
  });
});
