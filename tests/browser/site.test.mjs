// corvex's HTML site of a book, and its one HTML page, in a real browser: headless
// Chromium, driven by Playwright, opens what corvex writes for the fixture project
// under tests/fixtures/book/atlas and follows the links a reader follows.
//
// Needs CORVEX_BINARY and Chromium, as chromium.mjs says.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { corvex, launchChromium, root } from "./chromium.mjs";

let work;
let site;
let browser;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "corvex-site-"));
  site = join(work, "site");
  for (const output of [`--html-dir=${site}`, `--html=${join(work, "book.html")}`]) {
    execFileSync(corvex, ["--batch", "--units", "-Fu", "units", "-Fi", "inc", output, "atlas.pas"], {
      cwd: join(root, "tests", "fixtures", "book", "atlas"),
      stdio: ["ignore", "ignore", "ignore"],
    });
  }
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const pageUrl = (name) => pathToFileURL(join(site, name)).href;

// Clicks the link on `line` of the open page whose text is `name` (the nth of them on
// the line) and returns the page and line it opened, with whether that line shows.
async function follow(page, line, name, nth = 0) {
  await page.locator(`#L${line} a`, { hasText: new RegExp(`^${name}$`) }).nth(nth).click();
  await page.waitForLoadState();
  const url = new URL(page.url());
  const target = url.hash.slice(1);
  const shown = await page.locator(`#${target}`).isVisible();
  const box = await page.locator(`#${target}`).boundingBox();
  const viewport = page.viewportSize();
  return { file: url.pathname.split("/").pop(), line: target, shown: shown && box.y >= 0 && box.y < viewport.height };
}

test("every call of the program opens the routine's page at its line", async () => {
  const page = await browser.newPage({ javaScriptEnabled: false });
  const calls = [
    [14, "PrintLine", 0, "lib_report.pas.html", "L13"],
    [18, "Area", 0, "geo.pas.html", "L15"],
    [19, "Area", 0, "shapes.pas.html", "L34"],
    [20, "Create", 0, "shapes.pas.html", "L24"],
    [21, "Area", 0, "shapes.pas.html", "L29"],
    [22, "Count", 0, "units_tally.pas.html", "L17"],
    [24, "ShowTotal", 0, "atlas.pas.html", "L12"],
    [25, "Describe", 0, "geo.pas.html", "L20"],
  ];
  for (const [line, name, nth, file, target] of calls) {
    await page.goto(pageUrl("atlas.pas.html"));
    const opened = await follow(page, line, name, nth);
    assert.deepEqual(opened, { file, line: target, shown: true }, `atlas.pas line ${line}: ${name}`);
  }
  await page.close();
});

test("the units' calls into each other lead to the right unit", async () => {
  const page = await browser.newPage({ javaScriptEnabled: false });
  for (const [from, line, name, file, target] of [
    ["geo.pas.html", 22, "Unitless", "shapes.pas.html", "L39"],
    ["shapes.pas.html", 31, "Area", "shapes.pas.html", "L34"],
    ["shapes.pas.html", 41, "Area", "geo.pas.html", "L15"],
    ["units_tally.pas.html", 21, "PrintLine", "lib_report.pas.html", "L13"],
  ]) {
    await page.goto(pageUrl(from));
    assert.deepEqual(await follow(page, line, name), { file, line: target, shown: true }, `${from} ${line}`);
  }
  await page.close();
});

test("the index lists every file and routine, and its filter narrows the routines", async () => {
  const page = await browser.newPage({ viewport: { width: 1000, height: 700 } });
  await page.goto(pageUrl("index.html"));
  assert.deepEqual(await page.locator("#files a").allTextContents(),
                   ["atlas.pas", "geo.pas", "shapes.pas", "lib/report.pas", "units/tally.pas"]);
  const hrefs = await page.locator("#routines a").evaluateAll((links) => links.map((a) => a.getAttribute("href")));
  assert.ok(hrefs.every((href) => !href.includes("/") && !href.includes(":")), "relative links only");
  await page.fill("#filter", "area");
  assert.deepEqual(await page.locator("#routines li:not(.hidden)").allTextContents(),
                   ["Area", "TCircle.Area", "Area"]);
  if (process.env.CORVEX_SCREENSHOT) await page.screenshot({ path: process.env.CORVEX_SCREENSHOT });
  await page.locator("#routines li:not(.hidden) a").nth(1).click();
  await page.waitForLoadState();
  assert.equal(new URL(page.url()).hash, "#L29");
  await page.close();
});

test("the book's one page leads each reference to the body's line in its file", async () => {
  const page = await browser.newPage({ javaScriptEnabled: false, viewport: { width: 1000, height: 700 } });
  const url = pathToFileURL(join(work, "book.html")).href;
  // From atlas.pas (F1) into report, geo, shapes and tally, and from shapes.pas back to
  // geo.pas; report's PrintLine is listed at 15, behind its include's two lines.
  for (const [from, to, text] of [
    ["F1L14", "F4L15", "PROCEDURE PrintLine"],
    ["F1L18", "F2L15", "FUNCTION Area(Width"],
    ["F1L19", "F3L34", "FUNCTION Area(Radius"],
    ["F1L21", "F3L29", "FUNCTION TCircle.Area"],
    ["F1L22", "F5L17", "PROCEDURE Count"],
    ["F3L41", "F2L15", "FUNCTION Area(Width"],
  ]) {
    await page.goto(url);
    await page.locator(`#${from} a.pg`).first().click();
    await page.waitForLoadState();
    const opened = new URL(page.url());
    assert.equal(opened.pathname, new URL(url).pathname, `${from}: the same page`);
    assert.equal(opened.hash, `#${to}`, from);
    const line = page.locator(`#${to}`);
    assert.ok((await line.textContent()).includes(text), `${to} holds ${text}`);
    const box = await line.boundingBox();
    assert.ok(box && box.y >= 0 && box.y < 700, `${to} shows`);
  }
  if (process.env.CORVEX_SCREENSHOT_BOOK) await page.screenshot({ path: process.env.CORVEX_SCREENSHOT_BOOK });
  await page.close();
});
