// The HTML Catalog page in Chromium headless: time from the start of loading to the tree shown,
// to the results of searches (the first search also lays out the names), and the tab's peak
// memory. Usage: node bench/catalog_browser.mjs PAGE.html [rounds]
import { readFileSync, readdirSync } from "node:fs";
import { pathToFileURL } from "node:url";
import { startBrowser } from "../tests/browser/browser.mjs";

const file = process.argv[2];
const rounds = Number(process.argv[3] || 3);
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];

// The peak resident memory of the renderer processes that the browser started (the tab), in MiB.
function rendererPeakMiB(browserPid) {
  const parents = new Map(), renderers = [];
  for (const pid of readdirSync("/proc").filter((p) => /^\d+$/.test(p))) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, "utf8");
      parents.set(Number(pid), Number(/PPid:\s+(\d+)/.exec(status)[1]));
      if (readFileSync(`/proc/${pid}/cmdline`, "utf8").includes("--type=renderer"))
        renderers.push([Number(pid), Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024]);
    } catch { /* a process that ended */ }
  }
  const below = (pid) => { for (let p = pid; p > 1; p = parents.get(p) || 0) if (p === browserPid) return true; return false; };
  return Math.max(0, ...renderers.filter(([pid]) => below(pid)).map(([, mib]) => mib));
}

const browser = await startBrowser();
// Matching half the files, one in twenty, and one in twenty by part of a name.
const searches = ["item_01?.dat", "*_017.dat", "m_003"];
const load = [], results = Object.fromEntries(searches.map((s) => [s, []]));
let memory = 0, heap = 0;
try {
  for (let round = 0; round < rounds; round++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1200, height: 800 });
    const start = Date.now();
    await page.goto(pathToFileURL(file).href, { waitUntil: "domcontentloaded", timeout: 120000 });
    await page.waitForSelector("body[data-ready]", { timeout: 120000 });
    // The tree is drawn when the frame after it is ready.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0))));
    load.push((Date.now() - start) / 1000);
    for (const text of searches) {
      const ms = await page.evaluate((text) => new Promise((done) => {
        const q = document.getElementById("q"), where = document.getElementById("where");
        const start = performance.now();
        const seen = new MutationObserver(() => {
          if (!where.textContent.includes("\u201C" + text + "\u201D")) return;
          seen.disconnect();
          requestAnimationFrame(() => setTimeout(() => done(performance.now() - start), 0));
        });
        seen.observe(where, { childList: true, subtree: true, characterData: true });
        q.value = text;
        q.dispatchEvent(new Event("input"));
      }), text);
      results[text].push(ms);
    }
    const metrics = await page.metrics();
    heap = Math.max(heap, metrics.JSHeapUsedSize / 1048576);
    memory = Math.max(memory, rendererPeakMiB(browser.process().pid));
    await page.close();
  }
} finally {
  await browser.close();
}
console.log(`  Chromium: load to tree shown ${median(load).toFixed(2)} s (median of ${rounds})`);
for (const text of searches)
  console.log(`  Chromium: search "${text}" to results ${Math.round(median(results[text]))} ms ` +
              `(the first ${Math.round(results[text][0])} ms)`);
console.log(`  Chromium: tab peak memory ${Math.round(memory)} MiB resident, JS heap ${Math.round(heap)} MiB in use`);
