// The search side by side in headless Chromium: our search.htm and, when
// its index is there, Pagefind's, on the same board, served by a local
// http server. Per query and engine it prints the bytes (uncompressed) and
// requests the server answered before the first results showed (the
// page's mark of its first row, on the same clock; and before its whole
// first page, which our search shows row by row), and the time to
// them from the navigation's start: on the desktop (best and median of
// three loads) and on an emulated phone (5 Mbit/s, 150 ms latency, a CPU 4
// times slower, through the DevTools protocol; one load). Each load has a
// fresh browser context: no cache.
//
//   node bench/search_bench.mjs WEB_DIR PAGEFIND_DIR|- NODE_MODULES QUERY...
//
// playwright-core drives /usr/bin/chromium; it and Pagefind are installed
// by bench/site_bench.sh into a temporary folder, for the bench only.
import { createReadStream, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { createRequire } from 'node:module';

const [web, pagefindDir, modules, ...queries] = process.argv.slice(2);
const require = createRequire(path.join(modules, 'x.js'));
const { chromium } = require('playwright-core');

const types = { '.htm': 'text/html', '.js': 'text/javascript',
                '.css': 'text/css', '.json': 'application/json',
                '.wasm': 'application/wasm' };
// Every request served: when it came (ms since 1970) and its bytes. The
// page's Resource Timing misses what a worker fetches (Pagefind's index),
// so what came before the first results is counted here.
const served = [];
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://x');
  let file = decodeURIComponent(url.pathname);
  file = file.startsWith('/pagefind/') && pagefindDir !== '-'
    ? path.join(pagefindDir, file.slice('/pagefind/'.length))
    : path.join(web, file);
  let size;
  try {
    size = statSync(file).size;
  } catch {
    response.writeHead(404);
    response.end();
    return;
  }
  served.push([Date.now(), size]);
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] ||
                            'application/octet-stream',
                            'Content-Length': size });
  createReadStream(file).pipe(response);
});
await new Promise((done) => server.listen(0, '127.0.0.1', done));
const base = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu'],
});

// One load of `address` until the page's mark search-results-shown:
// [ms from the navigation's start, bytes, requests].
async function load(address, phone) {
  const context = await browser.newContext();
  const page = await context.newPage();
  if (phone) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150,
      downloadThroughput: 5e6 / 8, uploadThroughput: 5e6 / 8,
    });
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  }
  served.length = 0;
  await page.goto(address, { waitUntil: 'commit' });
  await page.waitForFunction(
      () => performance.getEntriesByName('search-results-shown').length > 0,
      null, { timeout: 120000, polling: 10 });
  // What was served before the first results, uncompressed: the
  // requests that came before the page's mark of the first row; and
  // before its mark of the whole first page (search-page-shown; a page
  // without it shows its rows at once).
  await page.waitForFunction(
      () => performance.getEntriesByName('search-page-shown').length > 0 ||
            !document.getElementById('status') ||
            !/searching/.test(document.getElementById('status').className),
      null, { timeout: 120000, polling: 10 });
  const [ms, shownAt, pageAt] = await page.evaluate(() => {
    const shown = performance.getEntriesByName('search-results-shown')[0].startTime;
    const whole = performance.getEntriesByName('search-page-shown');
    const all = whole.length > 0 ? whole[0].startTime : shown;
    return [shown, performance.timeOrigin + shown, performance.timeOrigin + all];
  });
  const before = served.filter((entry) => entry[0] <= shownAt);
  const bytes = before.reduce((sum, entry) => sum + entry[1], 0);
  const requests = before.length;
  const beforePage = served.filter((entry) => entry[0] <= pageAt);
  const pageBytes = beforePage.reduce((sum, entry) => sum + entry[1], 0);
  const status = await page.evaluate(() => {
    const s = document.getElementById('status');
    return s ? s.textContent : '';
  });
  await context.close();
  return [ms, bytes, requests, status, pageBytes, beforePage.length];
}

const engines = [['ours', (q) => `${base}/search.htm?q=${encodeURIComponent(q)}`]];
if (pagefindDir !== '-') {
  engines.push(['pagefind', (q) => `${base}/pagefind.htm?q=${encodeURIComponent(q)}`]);
}
console.log('query | engine | desktop ms best/median | phone ms | bytes | requests | ' +
            'bytes/requests before the whole first page | status');
for (const query of queries) {
  for (const [engine, address] of engines) {
    const desktop = [];
    for (let i = 0; i < 3; i++) desktop.push(await load(address(query), false));
    const phone = await load(address(query), true);
    const times = desktop.map((d) => d[0]).sort((a, b) => a - b);
    console.log(`"${query}" | ${engine} | ${times[0].toFixed(0)}/` +
                `${times[1].toFixed(0)} | ${phone[0].toFixed(0)} | ` +
                `${desktop[0][1]} | ${desktop[0][2]} | ` +
                `${desktop[0][4]}/${desktop[0][5]} | ${desktop[0][3]}`);
  }
}
await browser.close();
server.close();
