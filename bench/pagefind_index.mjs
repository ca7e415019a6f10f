// Pagefind's index of a generated board, for the side-by-side bench: one
// record per file (its name as the title, its description and its area's
// title as the text) read from the listings of DIR.LST, written with
// Pagefind's Node API into OUT/pagefind, and OUT/pagefind.htm, a page that
// shows the first 20 results of ?q= and marks search-results-shown.
//
//   node bench/pagefind_index.mjs BOARD OUT NODE_MODULES
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';

const [board, out, modules] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'x.js'));
const pagefind = await import(path.join(path.resolve(modules), 'pagefind/lib/index.js'));

const { index } = await pagefind.createIndex({});
const dirList = readFileSync(path.join(board, 'DIR.LST'), 'latin1');
let files = 0;
for (let at = 0; at + 96 <= dirList.length; at += 96) {
  const listing = dirList.slice(at, at + 60).trim().replace(/\\/g, '/');
  const title = dirList.slice(at + 60, at + 96).trim();
  const lines = readFileSync(path.join(board, listing), 'latin1').split('\r\n');
  let record = null;
  const flush = async () => {
    if (record === null) return;
    await index.addCustomRecord({
      url: `/${at / 96 + 1}.htm#${record.name}`, content: record.text,
      language: 'en', meta: { title: record.name, area: title },
    });
    files++;
  };
  for (const line of lines.slice(4)) {
    if (line.trim() === '') continue;
    if (line[0] !== ' ') {
      await flush();
      record = { name: line.slice(0, 12).trim(), text: `${title} ${line.slice(33)}` };
    } else if (record) {
      record.text += ' ' + line.slice(33);
    }
  }
  await flush();
}
mkdirSync(out, { recursive: true });
await index.writeFiles({ outputPath: path.join(out, 'pagefind') });
await pagefind.close();
writeFileSync(path.join(out, 'pagefind.htm'), `<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Pagefind</title></head><body>
<p id="status"></p><ol id="results"></ol>
<script type="module">
const q = new URLSearchParams(location.search).get('q') || '';
const pagefind = await import('/pagefind/pagefind.js');
await pagefind.init();
const found = await pagefind.search(q);
const data = await Promise.all(found.results.slice(0, 20).map((r) => r.data()));
const list = document.getElementById('results');
for (const d of data) {
  const li = document.createElement('li');
  li.textContent = d.meta.title;
  list.appendChild(li);
}
document.getElementById('status').textContent = found.results.length + ' files';
performance.mark('search-results-shown');
</script></body></html>
`);
console.log(files);
