// Makes docs/screenshot-catalog.png and docs/screenshot-gallery.png: the two page themes over a
// small sample folder, as Chromium headless shows them. Usage: node screenshots.mjs PATH/TO/quorva
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync, truncateSync, utimesSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { startBrowser } from "./browser.mjs";

const quorva = process.argv[2];
const docs = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "docs");
// A fixed place, so the pages show a readable folder.
const work = join(tmpdir(), "quorva-sample");
rmSync(work, { recursive: true, force: true });
const root = join(work, "Archive");
let clock = Date.UTC(2024, 2, 5, 14, 7, 9) / 1000;
function file(path, size) {
  const full = join(root, path);
  mkdirSync(dirname(full), { recursive: true });
  writeFileSync(full, "");
  truncateSync(full, size);
  clock -= 86400 * 3 + 3917;
  utimesSync(full, clock, clock);
}
const albums = { "Miles Ahead/Blue Room": 9, "Miles Ahead/Night Train": 7, "The Lanterns/Harbour Lights": 11, "The Lanterns/First Snow": 8 };
for (const [album, tracks] of Object.entries(albums))
  for (let t = 1; t <= tracks; t++) file(`Music/${album}/${String(t).padStart(2, "0")} Track ${t}.flac`, 18e6 + t * 2.3e6);
for (const name of ["Budget 2024.ods", "Letter to the council.odt", "Taxes & receipts.pdf", "notes.txt"]) file(`Documents/${name}`, 24000 + name.length * 9000);
for (const name of ["setup-tool-3.2.tar.gz", "driver (old).zip"]) file(`Downloads/${name}`, 4.2e7);

const browser = await startBrowser();
try {
  const drawer = await browser.newPage();
  const scenes = [["Photos/Coast", 7, 200], ["Photos/Mountains", 5, 20]];
  for (const [folder, count, hue] of scenes)
    for (let n = 1; n <= count; n++) {
      const data = await drawer.evaluate((hue, n) => {
        const canvas = Object.assign(document.createElement("canvas"), { width: 480, height: n % 3 ? 320 : 400 });
        const g = canvas.getContext("2d"), sky = g.createLinearGradient(0, 0, 0, canvas.height);
        sky.addColorStop(0, `hsl(${hue + n * 9} 70% 78%)`); sky.addColorStop(1, `hsl(${hue + n * 9 + 30} 55% 45%)`);
        g.fillStyle = sky; g.fillRect(0, 0, canvas.width, canvas.height);
        g.fillStyle = `hsl(${hue - 40 + n * 5} 35% 28%)`;
        g.beginPath(); g.moveTo(0, canvas.height);
        for (let x = 0; x <= canvas.width; x += 40) g.lineTo(x, canvas.height * (0.55 + 0.2 * Math.sin(x / 70 + n)));
        g.lineTo(canvas.width, canvas.height); g.fill();
        g.fillStyle = "rgba(255,250,220,0.9)"; g.beginPath(); g.arc(80 + n * 40, 70, 28, 0, 7); g.fill();
        return canvas.toDataURL("image/jpeg", 0.85).split(",")[1];
      }, hue, n);
      const full = join(root, folder, `${folder.split("/")[1]} #${n}.jpg`);
      mkdirSync(dirname(full), { recursive: true });
      writeFileSync(full, Buffer.from(data, "base64"));
    }
  await drawer.close();
  for (const [theme, shot, setUp] of [
    ["HTML Catalog", "screenshot-catalog.png", async (page) => {
      const rows = await page.$$("#tree .row");
      for (const row of rows) if ((await row.evaluate((r) => r.querySelector(".label").textContent)) === "Music") await row.click();
      for (const row of await page.$$("#tree .row")) if ((await row.evaluate((r) => r.querySelector(".label").textContent)) === "The Lanterns") await row.click();
      for (const row of await page.$$("#tree .row")) if ((await row.evaluate((r) => r.querySelector(".label").textContent)) === "Harbour Lights") await row.click();
      await page.evaluate(() => [...document.querySelectorAll("#head span")].find((h) => h.textContent === "Size").click());
    }],
    ["HTML Gallery", "screenshot-gallery.png", async () => {}],
  ]) {
    const output = join(root, theme === "HTML Catalog" ? "catalog.html" : "gallery.html");
    execFileSync(quorva, ["--create-list", "--theme", theme, "--dir", root, "--output", output, "--quiet"]);
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 560 });
    await page.goto(pathToFileURL(output).href, { waitUntil: "load" });
    await page.waitForSelector("body[data-ready]");
    await setUp(page);
    await page.evaluate(() => Promise.all([...document.images].filter((i) => i.getBoundingClientRect().top < innerHeight)
      .map((i) => i.decode().catch(() => {}))));
    await page.screenshot({ path: join(docs, shot) });
    await page.close();
    console.log(`wrote docs/${shot}`);
  }
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
