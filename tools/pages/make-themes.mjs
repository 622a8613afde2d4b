// Makes the page themes in Themes/ from their sources here, or with --check tells whether they
// are up to date. A source is the page as it is written, cut by <!--[Header]-->, <!--[Body]-->,
// <!--[Separator]-->, <!--[Footer]--> and <!--[Options]--> (key=value lines) into the theme's values;
// its line breaks become the theme's "¬" marks.
import { readFileSync, writeFileSync, readdirSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));
const themes = join(here, "..", "..", "Themes");
const check = process.argv.includes("--check");
const mark = "\u00AC";
let stale = 0;

function value(lines) {
  while (lines.length && lines[lines.length - 1].trim() === "") lines.pop();
  const text = lines.join(mark);
  if (/^[\s"']|[\s"']$/.test(text)) throw new Error("a value may not begin or end with a blank or a quote");
  return text;
}

for (const source of readdirSync(here).filter((f) => f.endsWith(".html")).sort()) {
  const parts = {};
  let part = null;
  for (const line of readFileSync(join(here, source), "utf8").split(/\r?\n/)) {
    const m = /^<!--\[(\w+)\]-->$/.exec(line);
    if (m) parts[(part = m[1])] = [];
    else if (part) parts[part].push(line);
  }
  for (const [name, lines] of Object.entries(parts))
    if (name !== "Separator" && lines.join("\n").includes(mark)) throw new Error(`${source}: "${mark}" in ${name}`);
  const options = value(parts.Options || []).split(mark).filter((l) => l.includes("="));
  const theme = [
    "[Header]", "Header=" + value(parts.Header), "[Body]", "Body Main=" + value(parts.Body),
    ...(parts.Separator ? ["Separator=" + value(parts.Separator)] : []),
    "[Footer]", "Footer=" + value(parts.Footer),
    "[Options]", "Convert Case=0", "Insert Header=1", "Insert Footer=1", "Strip File Extensions=0",
    "Convert Underscores To Spaces=0", "Convert %20 To Space=0", ...options,
    "[Formatting]", "Force Filename Widths=0", "Force Filename Widths Value=35",
    "[Find And Replace]", "Total Find & Replace=0", "",
  ].join("\r\n");
  const target = join(themes, source.replace(/\.html$/, ".txt"));
  let old = null;
  try { old = readFileSync(target, "utf8"); } catch { /* a new theme */ }
  if (old === theme) continue;
  if (check) {
    console.error(`${target} is not made from ${source}: run node tools/pages/make-themes.mjs`);
    stale++;
  } else {
    writeFileSync(target, theme);
    console.log(`wrote ${target}`);
  }
}
process.exit(stale ? 1 : 0);
