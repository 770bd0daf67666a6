// What the browser tests share: the corvex they run and headless Chromium, started
// the one way.
//
// Needs CORVEX_BINARY (the corvex to run; the test build's by default) and Chromium on
// PATH or in CORVEX_CHROMIUM; scripts/test sets both up.
import assert from "node:assert/strict";
import { accessSync, constants } from "node:fs";
import { delimiter, join, resolve } from "node:path";
import { chromium } from "playwright-core";

export const root = resolve(import.meta.dirname, "..", "..");
export const corvex = resolve(process.env.CORVEX_BINARY ?? join(root, "build", "test", "corvex"));

function findChromium() {
  if (process.env.CORVEX_CHROMIUM) return process.env.CORVEX_CHROMIUM;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {}
    }
  }
  return null;
}

// Headless Chromium that fetches nothing of its own beside the pages it is sent to.
export async function launchChromium() {
  const executablePath = findChromium();
  assert.ok(executablePath, "no chromium on PATH and no CORVEX_CHROMIUM");
  return chromium.launch({
    executablePath,
    headless: true,
    args: [
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
    // Playwright gives the browser a fresh profile directory of its own, and passes
    // --no-sandbox itself where it must.
  });
}
