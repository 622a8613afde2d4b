// Chromium headless for the page tests and the page benchmark: started with a fresh profile and no
// network services, or a clear reason why no browser can start here.
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

export const SKIP = 77; // what CTest counts as a skipped test

function chromiumPath() {
  for (const path of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"])
    if (path && existsSync(path)) return path;
  return null;
}

function removeProfile(profile) {
  try {
    rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
  } catch {
    // Chromium's last writes may race the removal; a leftover in the temporary folder is harmless.
  }
}

// The browser, or exits with SKIP saying why none starts.
export async function startBrowser() {
  let puppeteer;
  try {
    puppeteer = (await import("puppeteer-core")).default;
  } catch (error) {
    console.error("puppeteer-core is not installed in tests/browser: run tools/install-deps.sh");
    throw error;
  }
  const executablePath = chromiumPath();
  if (!executablePath) {
    console.log("SKIP: no Chromium here (apt-get install chromium, or set CHROMIUM)");
    process.exit(SKIP);
  }
  const profile = mkdtempSync(join(tmpdir(), "quorva-chromium-"));
  const args = ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync"];
  // Chromium refuses to start its sandbox as root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  try {
    const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir: profile, args });
    browser.on("disconnected", () => removeProfile(profile));
    return browser;
  } catch (error) {
    removeProfile(profile);
    console.log(`SKIP: Chromium (${executablePath}) does not start here: ${error.message.split("\n")[0]}`);
    process.exit(SKIP);
  }
}

// A page that records every dialog, uncaught error and console error it meets.
export async function watchedPage(browser) {
  const page = await browser.newPage();
  const problems = [];
  page.on("dialog", async (dialog) => { problems.push(`dialog: ${dialog.message()}`); await dialog.dismiss(); });
  page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
  page.on("console", (message) => { if (message.type() === "error") problems.push(`console error: ${message.text()}`); });
  page.on("requestfailed", (request) => problems.push(`request failed: ${request.url()}`));
  return { page, problems };
}
