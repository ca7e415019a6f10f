// The search script of search.htm (publisher/site/search.js) run under Node:
// the script's own text, evaluated in a context of its own, on a page of
// plain objects that has the few DOM calls it makes, and the search data
// made from a list of areas and files as the publisher writes it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const scriptText = readFileSync(
    new URL('../../publisher/site/search.js', import.meta.url), 'utf8');

// The folding tables that the page defines before the script: U+00C0 to
// U+00FF, and the letters beyond as pairs.
const kFoldLatin1 =
    'AAAAAA-CEEEEIIII-NOOOOO--UUUUY--aaaaaa-ceeeeiiii-nooooo--uuuuy-y';
const kFoldBeyond = '\u0131i\u0160S\u0161s\u0178Y\u017dZ\u017ez';

class FakeText {
  constructor(text) { this.nodeValue = text; }
  get textContent() { return this.nodeValue; }
}

class FakeElement {
  constructor(name) {
    this.tagName = name.toUpperCase();
    this.attributes = {};
    this.childNodes = [];
    this.listeners = {};
    this.value = '';
  }
  get firstChild() { return this.childNodes[0] || null; }
  appendChild(node) {
    this.childNodes.push(node);
    return node;
  }
  removeChild(node) {
    this.childNodes.splice(this.childNodes.indexOf(node), 1);
    return node;
  }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  getAttribute(name) {
    return name in this.attributes ? this.attributes[name] : null;
  }
  addEventListener(type, listener) { this.listeners[type] = listener; }
  get textContent() {
    return this.childNodes.map((node) => node.textContent).join('');
  }
  // Every element of `name` inside this one, in document order.
  all(name) {
    const found = [];
    for (const node of this.childNodes) {
      if (!(node instanceof FakeElement)) continue;
      if (node.tagName === name.toUpperCase()) found.push(node);
      found.push(...node.all(name));
    }
    return found;
  }
  // The script builds its results of elements and text alone.
  set innerHTML(html) {
    throw new Error('data inserted as HTML: ' + html);
  }
}

// A parser of HTML into a document that is never shown, for its text: the
// tags dropped, a few references decoded.
class FakeDomParser {
  parseFromString(html, type) {
    assert.equal(type, 'text/html');
    return { body: { textContent: decodeReferences(html.replace(/<[^>]*>/g, '')) } };
  }
}

function decodeReferences(html) {
  const named = { amp: '&', lt: '<', gt: '>', quot: '"' };
  return html.replace(/&(#x[0-9a-f]+|#[0-9]+|[a-z]+);/gi, (all, name) => {
    if (name[0] !== '#') return named[name] !== undefined ? named[name] : all;
    return String.fromCodePoint(name[1] === 'x' || name[1] === 'X'
        ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10));
  });
}

function base36(value, width) {
  return value.toString(36).padStart(width, '0');
}

// The data's files string and restore list of `text` as shown: an accented
// letter as its plain letter (the letter without its marks), a control
// character or any other character above U+00FF as U+0080, each replaced
// character listed for showing it again.
function holdText(held, text) {
  for (const ch of text) {
    let kept = ch;
    const code = ch.codePointAt(0);
    if (code < 32 && ch !== '\n' && ch !== '\t') {
      kept = '\x80';
    } else if (code >= 0xa0) {
      const plain = ch.normalize('NFD').replace(/[\u0300-\u036f]/g, '');
      kept = plain.length === 1 && plain.charCodeAt(0) < 128 ? plain
          : code > 0xff ? '\x80' : ch;
    }
    if (kept !== ch) {
      held.restore += base36(held.files.length - held.lastRestored, 1) + ch;
      held.lastRestored = held.files.length + 1;
    }
    held.files += kept;
  }
}

/// The search data of `areas`: each {page, title (HTML), prefix, upper,
/// files: [{name, description, days, size}]}, the text as the pages show it.
export function boardData(areas) {
  const held = { files: '', restore: '', lastRestored: 0 };
  const data = { areas: [], starts: [] };
  for (const area of areas) {
    data.areas.push([area.page, area.title, area.prefix, area.upper ? 1 : 0]);
    data.starts.push(held.files.length);
    for (const file of area.files) {
      holdText(held, file.name);
      held.files += '\x1f';
      holdText(held, file.description || '');
      held.files += '\x1f' + base36(file.days || 0, 3) +
          base36(file.size || 0, 1) + '\x1e';
    }
  }
  data.files = held.files;
  data.restore = held.restore;
  return data;
}

/// The page with `data` (undefined: the data did not load) at an address
/// whose query part is `search` ('' or '?q=...'), after its script ran.
export function openPage(data, search = '') {
  const ids = { q: new FakeElement('input'), status: new FakeElement('p'),
                archives: new FakeElement('div') };
  const addresses = [];
  const document = {
    getElementById: (id) => ids[id] || null,
    createElement: (name) => new FakeElement(name),
    createTextNode: (text) => new FakeText(text),
  };
  const context = {
    document, DOMParser: FakeDomParser,
    searchFold: kFoldLatin1, searchFoldBeyond: kFoldBeyond,
    boardSearch: data, location: { search },
    history: { replaceState: (state, title, url) => addresses.push(url) },
  };
  context.window = context;
  vm.createContext(context);
  vm.runInContext(scriptText, context, { filename: 'search.js' });
  return {
    get status() { return ids.status.textContent; },
    get query() { return ids.q.value; },
    addresses,
    // What a visitor types: the box's whole text after the keystroke.
    type(text) {
      ids.q.value = text;
      ids.q.listeners.input();
    },
    // The result rows: per cell its text, title and first link.
    rows() {
      return ids.archives.all('tr').filter((tr) => tr.all('td').length > 0)
          .map((tr) => tr.all('td').map((td) => {
            const link = td.all('a')[0];
            return { text: td.textContent, title: td.getAttribute('title'),
                     href: link ? link.getAttribute('href') : null };
          }));
    },
    names() { return this.rows().map((row) => row[0].text); },
    headings() { return ids.archives.all('th').map((th) => th.textContent); },
  };
}
