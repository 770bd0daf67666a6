// The call graph in a real browser: the section of the HTML page and the SVG file that
// corvex draws, each opened in headless Chromium, where a click on a routine's node
// lands on the routine's line in the page.
//
// Needs CORVEX_BINARY and Chromium, as chromium.mjs says.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { corvex, launchChromium } from "./chromium.mjs";

// Pong's heading is line 6, Ping's body line 10.
const source = [
  "program Calls;",
  "procedure Leaf;",
  "begin",
  "end;",
  "procedure Ping(k: integer); forward;",
  "procedure Pong(k: integer);",
  "begin",
  "  if k > 0 then Ping(k - 1) else Leaf",
  "end;",
  "procedure Ping(k: integer);",
  "begin",
  "  Pong(k)",
  "end;",
  "begin",
  "  Ping(3)",
  "end.",
].join("\r\n");

let work;
let browser;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "corvex-graph-"));
  writeFileSync(join(work, "calls.pas"), source + "\r\n");
  execFileSync(corvex, ["--batch", "--html=calls.html", "--call-graph=calls.svg", "calls.pas"], {
    cwd: work,
    env: { ...process.env, SOURCE_DATE_EPOCH: "528016522" },
  });
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// Clicks the node named `name` and returns the line the page then shows as its target.
async function clickNode(page, scope, name) {
  await page.locator(`${scope} g.node`, { hasText: name }).locator("a").click();
  await page.waitForFunction(() => location.hash.startsWith("#L"));
  return page.evaluate(() => ({ hash: location.hash, text: document.querySelector(":target")?.textContent ?? "" }));
}

test("the page's graph section leads from a node to the routine's line", async () => {
  const page = await browser.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.on("console", (message) => message.type() === "error" && errors.push(message.text()));
  await page.goto(pathToFileURL(join(work, "calls.html")).href);
  const nodes = await page.locator("#call-graph g.node text").allTextContents();
  assert.deepEqual(nodes.sort(), ["Leaf", "Ping", "Pong", "main program"]);
  const landed = await clickNode(page, "#call-graph", "Pong");
  assert.equal(landed.hash, "#L6");
  assert.match(landed.text, /^\s+6\s+PROCEDURE Pong\(k: INTEGER\);/);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the SVG file opens on its own and its nodes lead to the page", async () => {
  const page = await browser.newPage();
  await page.goto(pathToFileURL(join(work, "calls.svg")).href);
  const landed = await clickNode(page, "", "Ping");
  assert.match(page.url(), /calls\.html#L10$/);
  assert.match(landed.text, /^\s+10\s+PROCEDURE Ping/);
  await page.close();
});

// A program past 300 routines: 310, each calling the ones at its half and its third.
// Its page shows no routine's own graph until one is chosen; the contents panel and a
// routine's node in a group's graph choose it, and its own node there leads to its line.
test("a large program's page shows the chosen routine's callers and callees, without script", async () => {
  const lines = ["program Many;"];
  for (let i = 0; i < 310; i++) {
    lines.push(`procedure P${i};`, "begin");
    for (const c of new Set([Math.floor(i / 2), Math.floor(i / 3)])) if (c < i) lines.push(`  P${c};`);
    lines.push("end;");
  }
  lines.push("begin", "  P309", "end.");
  writeFileSync(join(work, "many.pas"), lines.join("\n") + "\n");
  execFileSync(corvex, ["--batch", "--dialect=modern", "--html=many.html", "--call-graph=many.svg", "many.pas"], {
    cwd: work,
  });
  const context = await browser.newContext({ javaScriptEnabled: false });
  const page = await context.newPage();
  await page.goto(pathToFileURL(join(work, "many.html")).href);
  assert.equal(await page.locator("#call-graph .calls").count(), 310);
  assert.equal(await page.locator("#call-graph .calls:visible").count(), 0);

  // The node of routine `name` in the graphs the locator `scope` holds.
  const node = (scope, name) =>
    scope.locator("g.node").filter({ has: page.locator("text", { hasText: new RegExp(`^${name}$`) }) });
  // The contents panel leads to a routine's graph.
  await page.locator("#contents a.calls[aria-label='Callers and callees of P90']").click();
  await page.waitForFunction(() => location.hash.startsWith("#calls-"));
  assert.equal(await page.locator("#call-graph .calls:visible h3").textContent(), "Calls of P90");

  // P60 calls P30 and P20; P120, P121, P180, P181 and P182 call it.
  await node(page.locator("#call-graph > svg"), "P60").first().locator("a").click();
  await page.waitForFunction(() => location.hash.startsWith("#calls-"));
  const chosen = page.locator("#call-graph .calls:visible");
  assert.equal(await chosen.count(), 1);
  assert.match(await chosen.locator("h3").textContent(), /^Calls of P60$/);
  const names = await chosen.locator("g.node text").allTextContents();
  assert.deepEqual(names.sort(), ["P120", "P121", "P180", "P181", "P182", "P20", "P30", "P60"].sort());

  // From there to a callee's own graph, and from its own node to its line.
  await node(chosen, "P30").locator("a").click();
  await page.waitForFunction(() => document.querySelector("#call-graph .calls:target h3")?.textContent === "Calls of P30");
  await node(page.locator("#call-graph .calls:target"), "P30").locator("a").click();
  await page.waitForFunction(() => location.hash.startsWith("#L"));
  const target = await page.evaluate(() => document.querySelector(":target")?.textContent ?? "");
  assert.match(target, /PROCEDURE P30;/);
  await context.close();
});
