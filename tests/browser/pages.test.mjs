// The page themes in a real browser: lists made by the program over folders with hostile names,
// opened in Chromium headless. Usage: node pages.test.mjs PATH/TO/quorva
import { execFileSync } from "node:child_process";
import { mkdtempSync, mkdirSync, writeFileSync, utimesSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import assert from "node:assert/strict";
import { startBrowser, watchedPage } from "./browser.mjs";

const quorva = process.argv[2];
assert.ok(quorva, "usage: node pages.test.mjs PATH/TO/quorva");

// Names that break a page written without care, each as the file system holds it.
const hostile = {
  scriptEnd: "script><script>alert(1)<!--", // in the folder "x<": its path reads "x</script><script>..."
  attribute: "\"><img src=x onerror=alert(2)>",
  braces: "{{constructor.constructor('alert(3)')()}}",
  invalidUtf8: Buffer.from([0x62, 0x61, 0x64, 0xff, 0xfe, 0x2e, 0x74, 0x78, 0x74]), // "bad", two bad bytes, ".txt"
  newline: "two\nlines.txt",
  long: "\u00e9".repeat(127) + "x", // 255 bytes
  separators: "para\u2028line\u2029.txt",
};
const hostilePicture = "\"><svg onload=alert(4)>.png";
const shownInvalid = "bad\ufffd\ufffd.txt";

const work = mkdtempSync(join(tmpdir(), "quorva-pages-"));
const root = join(work, "Drive & <Co>");
function file(path, bytes, secondsAgo) {
  const full = Buffer.isBuffer(path) ? Buffer.concat([Buffer.from(root + "/"), path]) : join(root, path);
  writeFileSync(full, bytes);
  const when = Date.now() / 1000 - secondsAgo;
  utimesSync(full, when, when);
}
for (const dir of ["x<", "sub/deep", "pics"]) mkdirSync(join(root, dir), { recursive: true });
file("a.txt", "hi\n", 50);
file(hostile.attribute, "", 60);
file(hostile.braces, "1", 70);
file(hostile.invalidUtf8, "22", 80);
file(hostile.newline, "333", 90);
file(hostile.long, "4444", 100);
file(hostile.separators, "55555", 110);
file("x</" + hostile.scriptEnd, "", 120);
file("sub/b.txt", "x".repeat(300), 3000);
file("sub/a2.txt", "x".repeat(20), 1000);
file("sub/c10.txt", "x", 2000);
file("sub/deep/needle-7.log", "x".repeat(2048), 10);

// Saved in the listed folder, where the pages' relative links lead.
function makeList(theme, output, ...options) {
  execFileSync(quorva, ["--create-list", "--theme", theme, "--dir", root, "--output", output, "--quiet", ...options],
               { stdio: ["ignore", "inherit", "inherit"] });
  return pathToFileURL(output).href;
}

const failures = [];
async function check(name, body) {
  try {
    await body();
    console.log(`PASS ${name}`);
  } catch (error) {
    failures.push(name);
    console.log(`FAIL ${name}\n  ${String(error.stack || error).split("\n").slice(0, 6).join("\n  ")}`);
  }
}

const browser = await startBrowser();
try {
  // Real JPEG and PNG files, drawn by the browser itself.
  const drawer = await browser.newPage();
  for (const [name, type, width, height] of [["pics/#1 ?%.jpg", "image/jpeg", 40, 30], ["pics/plain.png", "image/png", 30, 40]]) {
    const data = await drawer.evaluate((type, width, height) => {
      const canvas = Object.assign(document.createElement("canvas"), { width, height });
      const g = canvas.getContext("2d");
      g.fillStyle = "#2a7"; g.fillRect(0, 0, width, height);
      g.fillStyle = "#fff"; g.fillRect(width / 4, height / 4, width / 2, height / 2);
      return canvas.toDataURL(type).split(",")[1];
    }, type, width, height);
    file(name, Buffer.from(data, "base64"), 20);
    if (type === "image/png") file("pics/" + hostilePicture, Buffer.from(data, "base64"), 20);
  }
  await drawer.close();
  const catalogUrl = makeList("HTML Catalog", join(root, "catalog.html"));
  const { page, problems } = await watchedPage(browser);
  await page.setViewport({ width: 1200, height: 700 });
  await page.goto(catalogUrl, { waitUntil: "load" });
  await page.waitForSelector("body[data-ready]", { timeout: 10000 });
  const table = () => page.$$eval("#files .row", (rows) => rows.map((r) => [...r.children].map((c) => c.textContent)));
  const treeRows = () => page.$$eval("#tree .row", (rows) => rows.map((r) => r.querySelector(".label").textContent));
  async function clickTree(name) {
    const rows = await page.$$("#tree .row");
    for (const row of rows)
      if ((await row.evaluate((r) => r.querySelector(".label").textContent)) === name) return row.click();
    throw new Error(`no folder ${name} in the tree`);
  }
  async function search(text) {
    await page.$eval("#q", (q) => { q.value = ""; });
    await page.type("#q", text);
    await page.waitForFunction((t) => document.getElementById("where").textContent.includes(t), {}, text);
  }

  await check("catalog: hostile names show as text and run nothing", async () => {
    const names = (await table()).map((r) => r[0]);
    for (const name of [hostile.attribute, hostile.braces, shownInvalid, hostile.newline, hostile.long, hostile.separators])
      assert.ok(names.includes(name), `${JSON.stringify(name)} among ${JSON.stringify(names)}`);
    assert.deepEqual(await treeRows(), [root, "pics", "sub", "x<"]);
    assert.equal(await page.$$eval("img", (images) => images.length), 0, "no element made from a name");
    assert.equal(await page.evaluate(() => document.scripts.length), 3, "only the page's own scripts");
    assert.deepEqual(problems, []);
  });

  await check("catalog: the tree opens a folder", async () => {
    await clickTree("sub");
    assert.deepEqual(await treeRows(), [root, "pics", "sub", "deep", "x<"]);
    assert.deepEqual((await table()).map((r) => r[0]), ["a2.txt", "b.txt", "c10.txt"]);
    assert.deepEqual(await page.$$eval("#where span", (s) => s.map((e) => e.textContent)), [root + "/sub", "3 files, 321 bytes"]);
    await clickTree("x<");
    assert.deepEqual((await table()).map((r) => r[0]), [hostile.scriptEnd]);
  });

  await check("catalog: every column sorts the table", async () => {
    await clickTree("sub");
    const header = (title) => page.evaluateHandle((t) => [...document.querySelectorAll("#head span")].find((h) => h.textContent === t), title);
    await (await header("Size")).click();
    assert.deepEqual((await table()).map((r) => r[0]), ["c10.txt", "a2.txt", "b.txt"]);
    assert.deepEqual((await table()).map((r) => r[1]), ["1 bytes", "20 bytes", "300 bytes"]);
    await (await header("Size")).click();
    assert.deepEqual((await table()).map((r) => r[0]), ["b.txt", "a2.txt", "c10.txt"]);
    await (await header("Modified")).click();
    assert.deepEqual((await table()).map((r) => r[0]), ["b.txt", "c10.txt", "a2.txt"]);
    await (await header("Name")).click();
    assert.deepEqual((await table()).map((r) => r[0]), ["a2.txt", "b.txt", "c10.txt"], "natural order");
    const tip = await page.$eval("#files .row span:nth-child(2)", (s) => s.title);
    assert.equal(tip, "20 bytes");
  });

  await check("catalog: a wildcard search shows each result's folder, and a click opens it", async () => {
    await search("NEEDLE-?.*");
    const results = await table();
    assert.equal(results.length, 1);
    assert.equal(results[0][0], "needle-7.log");
    assert.equal(results[0][1], root + "/sub/deep");
    assert.equal(results[0][2], "2.0 KB");
    await page.click("#files .row .open");
    await page.waitForFunction(() => !document.getElementById("where").textContent.includes("match"));
    assert.deepEqual((await table()).map((r) => r[0]), ["needle-7.log"]);
    assert.equal(await page.$eval("#tree .row.on", (r) => r.querySelector(".label").textContent), "deep");
    assert.equal(await page.$eval("#files .row.on", (r) => r.children[0].textContent), "needle-7.log");
  });

  await check("catalog: a search finds hostile names as text", async () => {
    await search("alert(");
    const names = (await table()).map((r) => r[0]).sort();
    assert.deepEqual(names, [hostile.attribute, hostile.braces, hostile.scriptEnd, hostilePicture].sort());
    await search("/");
    assert.equal((await table()).length, 0, "no name holds a slash");
    await search("*.txt");
    assert.equal((await table()).length, 7, "a pattern matches whole names");
    assert.deepEqual(problems, []);
  });
  await page.close();

  await check("catalog: a value added to the rows shows as a column of its own", async () => {
    // Pairs that add the picture width to the rows and its title to the header, as a user would.
    const url = makeList("HTML Catalog", join(root, "wide.html"), "--option", 'lvwFind="extra": []',
                         "--option", 'lvwReplace="extra": ["Width"]', "--option", 'lvwFind="%filemodified"]',
                         "--option", 'lvwReplace="%filemodified","%img_width"]');
    const wide = await watchedPage(browser);
    await wide.page.goto(url, { waitUntil: "load" });
    await wide.page.waitForSelector("body[data-ready]");
    assert.deepEqual(await wide.page.$$eval("#head span", (h) => h.map((e) => e.textContent)), ["Name", "Size", "Modified", "Width"]);
    for (const row of await wide.page.$$("#tree .row"))
      if ((await row.evaluate((r) => r.querySelector(".label").textContent)) === "pics") await row.click();
    const rows = await wide.page.$$eval("#files .row", (r) => r.map((e) => [e.children[0].textContent, e.children[3].textContent]));
    assert.deepEqual(rows.find((r) => r[0] === "#1 ?%.jpg"), ["#1 ?%.jpg", "40"]);
    assert.deepEqual(wide.problems, []);
    await wide.page.close();
  });

  const galleryUrl = makeList("HTML Gallery", join(root, "gallery.html"));
  const gallery = await watchedPage(browser);
  await gallery.page.setViewport({ width: 900, height: 700 });
  await gallery.page.goto(galleryUrl, { waitUntil: "load" });
  await gallery.page.waitForSelector("body[data-ready]", { timeout: 10000 });

  await check("gallery: a picture with # and % in its name loads, at its stored size", async () => {
    const images = await gallery.page.$$eval("figure", (figures) => figures.map((f) => {
      const img = f.querySelector("img");
      return { name: f.querySelector(".name").textContent, loaded: img.complete && img.naturalWidth, width: img.getAttribute("width"),
               height: img.getAttribute("height"), lazy: img.loading, visible: getComputedStyle(f).display !== "none" };
    }).filter((f) => f.visible));
    assert.deepEqual(images.map((i) => i.name), [hostilePicture, "#1 ?%.jpg", "plain.png"]);
    const jpeg = images[1];
    assert.equal(jpeg.loaded, 40, "the picture loads");
    assert.deepEqual([jpeg.width, jpeg.height, jpeg.lazy], ["40", "30", "lazy"]);
    assert.equal(images[0].loaded, 30);
  });

  await check("gallery: grouped by folder, sizes for people, no script from a name", async () => {
    const headings = await gallery.page.$$eval("h2", (h) => h.map((e) => e.firstChild.textContent));
    assert.deepEqual(headings, ["pics"]);
    const sizes = await gallery.page.$$eval("figure .size", (s) => s.map((e) => [e.textContent, e.title]));
    assert.match(sizes[0][0], /^\d+ bytes$/);
    assert.equal(await gallery.page.$$eval("svg", (s) => s.length), 0);
    assert.deepEqual(gallery.problems, []);
  });
  await gallery.page.close();
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
if (failures.length) {
  console.log(`${failures.length} failed: ${failures.join("; ")}`);
  process.exit(1);
}
