// corvex's HTML listing in a real browser: headless Chromium, driven by Playwright,
// opens the page corvex writes for the bundled example and for a hostile source, and
// follows links, types in the filter and prints as a reader would.
//
// Needs CORVEX_BINARY and Chromium, as chromium.mjs says. Writes a screenshot of the first screen to
// CORVEX_SCREENSHOT when that is set.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { corvex, launchChromium, root } from "./chromium.mjs";

const hostile = "</pre><script>alert(1)</script>";

let work;
let browser;
let inventoryUrl;
let hostileUrl;
let spoofedUrl;
let linksUrl;

// One listing page written by corvex with every report on.
function listHtml(sourceDir, source, out, more = []) {
  execFileSync(corvex, ["--batch", "--flow", "--variables", "--hilite", ...more, `--html=${out}`, source], {
    cwd: sourceDir,
    env: { ...process.env, SOURCE_DATE_EPOCH: "528016522" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  return pathToFileURL(out).href;
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), "corvex-browser-"));
  inventoryUrl = listHtml(join(root, "examples"), "inventory.pas", join(work, "inventory.html"));
  writeFileSync(
    join(work, "hostile.pas"),
    `program Hostile;\r\n{ ${hostile} }\r\nprocedure ${hostile};\r\nprocedure <script>alert(2)</script>;\r\n` +
      `begin\r\n  writeln('${hostile}')\r\nend;\r\nbegin <script>alert(3)</script> end.\r\n`,
  );
  hostileUrl = listHtml(work, "hostile.pas", join(work, "hostile.html"));
  // One comment, which bidirectional controls would show as code between two comments.
  writeFileSync(
    join(work, "spoofed.pas"),
    `program Spoofed;\r\nvar isAdmin: boolean;\r\nbegin\r\n` +
      `  { \u202E if isAdmin then begin \u2066 admins only }\r\n  writeln\r\nend.\r\n`,
  );
  spoofedUrl = listHtml(work, "spoofed.pas", join(work, "spoofed.html"), ["--dialect=modern"]);
  // The modern fixture with TCounter.Step's body pushed onto page 2, after its call.
  const links = readFileSync(join(root, "tests", "fixtures", "modern", "links.pas"), "latin1");
  const at = links.indexOf("procedure TCounter.Step;");
  writeFileSync(join(work, "links.pas"), links.slice(0, at) + "{ filler }\n".repeat(80) + links.slice(at), "latin1");
  linksUrl = listHtml(work, "links.pas", join(work, "links.html"), ["--dialect=modern"]);
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// A fresh page on `url` that records every request, console error and dialog.
async function open(url, viewport = { width: 1280, height: 800 }) {
  const context = await browser.newContext({ viewport });
  const page = await context.newPage();
  const seen = { requests: [], errors: [], dialogs: [] };
  context.on("request", (request) => seen.requests.push(request.url()));
  page.on("console", (message) => {
    if (message.type() === "error" || message.type() === "warning") seen.errors.push(message.text());
  });
  page.on("pageerror", (error) => seen.errors.push(String(error)));
  page.on("dialog", async (dialog) => {
    seen.dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  await page.goto(url);
  return { context, page, seen };
}

// Nothing but the page itself was fetched, and nothing complained.
function assertQuiet(seen, url) {
  assert.deepEqual(seen.errors, []);
  assert.deepEqual(seen.dialogs, []);
  assert.deepEqual([...new Set(seen.requests)], [url]);
}

// Whether the element with `id` is the page's target and stands wholly in the window.
async function targetInView(page, id) {
  return page.evaluate((wanted) => {
    const element = document.getElementById(wanted);
    if (!element || !element.matches(":target")) return false;
    const box = element.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight && box.height > 0;
  }, id);
}

test("a page reference leads to the heading line of the routine it names, and Back returns", async () => {
  const { context, page, seen } = await open(inventoryUrl);
  // A reference on another page than its routine's heading, so that the jump moves.
  const [calling, target] = await page.evaluate(() => {
    for (const a of document.querySelectorAll("a.pg")) {
      const heading = document.getElementById(a.getAttribute("href").slice(1));
      if (heading.closest("section") !== a.closest("section")) return [a.closest("[id^=L]").id, heading.id];
    }
    return [];
  });
  assert.ok(calling, "a page reference to another page");
  const reference = page.locator(`#${calling} a.pg[href="#${target}"]`).first();
  await reference.scrollIntoViewIfNeeded();
  await reference.click();
  await page.waitForFunction((id) => location.hash === `#${id}`, target);
  assert.ok(await targetInView(page, target));
  assert.match(await page.locator(`#${target}`).innerText(), /^\s+\d+\s+.*(PROCEDURE|FUNCTION) /);

  await page.goBack();
  await page.waitForFunction(() => location.hash === "");
  const back = await page.locator(`#${calling}`).evaluate((line) => {
    const box = line.getBoundingClientRect();
    return box.top >= 0 && box.bottom <= window.innerHeight;
  });
  assert.ok(back, "Back shows the calling line again");
  assertQuiet(seen, inventoryUrl);
  await context.close();
});

test("a modern page reference to a body listed after the call leads to the body's line", async () => {
  const { context, page, seen } = await open(linksUrl);
  // Line 18 calls Step, whose body heading is line 102, on page 2.
  const reference = page.locator("#L18 a.pg");
  assert.equal(await reference.getAttribute("href"), "#L102");
  await reference.click();
  await page.waitForFunction(() => location.hash === "#L102");
  assert.ok(await targetInView(page, "L102"));
  assert.match(await page.locator("#L102").innerText(), /^\s+102\s+PROCEDURE TCounter\.Step;/);
  assert.equal(await page.locator("#L102").evaluate((line) => line.closest("section").id), "P2");
  assertQuiet(seen, linksUrl);
  await context.close();
});

test("a usage line of the cross-reference leads to that line", async () => {
  const { context, page, seen } = await open(inventoryUrl);
  await page.getByRole("link", { name: "Cross Reference List" }).click();
  await page.waitForFunction(() => location.hash.startsWith("#P"));
  const section = await page.evaluate(() => location.hash.slice(1));
  // The row of LOADSHOP: its name, its page, and the one line that calls it.
  const row = page.locator(`#${section} a`, { hasText: /^LOADSHOP$/ });
  const usage = row.locator("xpath=following-sibling::a[2]");
  const line = await usage.innerText();
  await usage.click();
  await page.waitForFunction((n) => location.hash === `#L${n}`, line);
  assert.ok(await targetInView(page, `L${line}`));
  assert.match(await page.locator(`#L${line}`).innerText(), new RegExp(`^\\s+${line}\\s.*LoadShop`));
  assertQuiet(seen, inventoryUrl);
  await context.close();
});

test("typing in the filter narrows the list of routines", async () => {
  const { context, page, seen } = await open(inventoryUrl);
  const items = page.locator("#routines li");
  const all = await items.count();
  assert.ok(all > 10);
  const visible = () => page.locator("#routines li:visible").count();
  assert.equal(await visible(), all);
  await page.locator("#filter").fill("kind");
  assert.equal(await visible(), 2);
  assert.equal(await page.locator("#shown").innerText(), `2 of ${all} shown`);
  await page.locator("#filter").press("Enter");
  await page.waitForFunction(() => location.hash !== "");
  await page.locator("#filter").fill("");
  assert.equal(await visible(), all);
  assertQuiet(seen, inventoryUrl);
  await context.close();
});

test("without scripts the whole list of routines is shown and its links work", async () => {
  const context = await browser.newContext({ javaScriptEnabled: false, viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  await page.goto(inventoryUrl);
  assert.equal(await page.locator("#filter").isVisible(), false);
  const all = await page.locator("#routines li").count();
  assert.equal(await page.locator("#routines li:visible").count(), all);
  const link = page.locator("#routines a").last();
  const href = await link.getAttribute("href");
  await link.click();
  await page.waitForFunction((wanted) => location.hash === wanted, href);
  assert.ok(await targetInView(page, href.slice(1)));
  await context.close();
});

test("every link is reached with Tab, and Enter follows it", async () => {
  const { context, page, seen } = await open(inventoryUrl);
  // The first Tab reaches the link to the contents panel, which the pages precede.
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Skip to the contents");
  await page.keyboard.press("Enter");
  await page.keyboard.press("Tab");
  assert.equal(await page.evaluate(() => document.activeElement.id), "filter");
  await page.keyboard.press("Tab");
  const first = await page.evaluate(() => document.activeElement.getAttribute("href"));
  assert.equal(first, await page.locator("#routines a").first().getAttribute("href"));
  await page.keyboard.press("Enter");
  await page.waitForFunction((href) => location.hash === href, first);
  assert.ok(await targetInView(page, first.slice(1)));
  // Every link of the page is one Tab reaches: none is taken out of the order.
  const unreachable = await page.evaluate(
    () => [...document.querySelectorAll("a[href]")].filter((a) => a.tabIndex < 0).length,
  );
  assert.equal(unreachable, 0);
  assertQuiet(seen, inventoryUrl);
  await context.close();
});

test("the page prints one listing page per sheet, without the contents", async () => {
  const { context, page, seen } = await open(inventoryUrl);
  const pages = await page.locator("section.page").count();
  await page.emulateMedia({ media: "print" });
  assert.equal(await page.locator("#contents").isVisible(), false);
  const pdf = await page.pdf({ format: "A4" });
  const sheets = (pdf.toString("latin1").match(/\/Type\s*\/Page\b/g) ?? []).length;
  assert.equal(sheets, pages);
  assertQuiet(seen, inventoryUrl);
  await context.close();
});

test("a hostile source shows its text and runs nothing", async () => {
  const { context, page, seen } = await open(hostileUrl);
  assert.equal(await page.evaluate(() => document.scripts.length), 1);
  assert.equal(await page.locator("pre script, nav script").count(), 0);
  for (const line of ["L2", "L3", "L6"]) {
    assert.ok((await page.locator(`#${line}`).innerText()).includes(hostile), line);
  }
  // (The heading of line 3 is named "<", so line 4 calls it: a page reference follows.)
  assert.ok((await page.locator("#L4").innerText()).includes("<script>alert(2)<{PG  1}/script>"));
  assert.ok((await page.locator("#routines").innerText()).includes("<SCRIPT"));
  // A script put into the page from outside is refused by its policy.
  await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent = "window.ran = true";
    document.body.append(script);
  });
  assert.equal(await page.evaluate(() => window.ran === true), false);
  seen.errors = seen.errors.filter((text) => !text.includes("Content Security Policy"));
  assertQuiet(seen, hostileUrl);
  await context.close();
});

test("a bidirectional control in a comment shows its name and the comment reads in order", async () => {
  const { context, page, seen } = await open(spoofedUrl);
  const line = page.locator("#L4");
  assert.deepEqual(await line.locator("span.cc").allInnerTexts(), ["<U+202E>", "<U+2066>"]);
  assert.match(await line.innerText(), / \{ <U\+202E> if isAdmin then begin <U\+2066> admins only \}$/);
  // Nothing in the comment is marked as a reserved word would be outside it, and its
  // "begin" opens no block.
  assert.equal(await line.locator("b").count(), 0);
  assert.doesNotMatch(await line.innerText(), /┌/);
  // Every character stands to the right of the one before it: nothing is reordered.
  const lefts = await line.evaluate((element) => {
    const places = [];
    const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let k = 0; k < node.length; ++k) {
        if (node.data[k] === " ") continue;
        const range = document.createRange();
        range.setStart(node, k);
        range.setEnd(node, k + 1);
        places.push(range.getBoundingClientRect().left);
      }
    }
    return places;
  });
  assert.ok(lefts.length > 40);
  for (let k = 1; k < lefts.length; ++k) assert.ok(lefts[k] > lefts[k - 1], `character ${k} stands left of the one before`);
  assertQuiet(seen, spoofedUrl);
  await context.close();
});

test("the first screen", async () => {
  const { context, page, seen } = await open(inventoryUrl, { width: 1280, height: 720 });
  const shot = await page.screenshot();
  assert.ok(shot.length > 10000);
  if (process.env.CORVEX_SCREENSHOT) writeFileSync(process.env.CORVEX_SCREENSHOT, shot);
  assert.ok(readFileSync(new URL(inventoryUrl)).includes("Content-Security-Policy"));
  assertQuiet(seen, inventoryUrl);
  await context.close();
});
