// The embedded start page in Debian's chromium, served by the real asset
// server under its completed policy (tests/browser/start_page_server.cpp).
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { chromium } from "playwright-core";

const CONNECTING = "Connecting to enterprise workspace...";
const OFFER = "Could not connect to Quorvane Cloud. Please check your internet connection or switch to local development mode.";
const RECONNECTING = "Reconnecting to Quorvane Cloud...";
const LOCAL = "http://localhost:3000";
const OFFERED = { spinner: "none hidden", retry: "inline-block shown", offline: "inline-block shown", text: OFFER };
const RECONNECTED = { spinner: "block shown", retry: "none hidden", offline: "none hidden", text: RECONNECTING };

async function startServer() {
  const server = spawn(process.env.START_PAGE_SERVER, [], { stdio: ["pipe", "pipe", "inherit"] });
  const line = await new Promise((resolve, reject) => {
    createInterface({ input: server.stdout }).once("line", resolve);
    server.once("exit", (code) => reject(new Error(`start page server exited with ${code}`)));
  });
  return { server, ...JSON.parse(line) };
}

// A fresh browser on the start page. Requests to the cloud origin and the
// development server are held until a test answers them. Chromium answers no
// DevTools call for a page while its navigation is held, so a test that looks
// at the page afterwards ends the held navigation with "204 No Content", which
// leaves the start page in place just as a navigation that never completes.
async function open(t, { clock = false } = {}) {
  const site = await startServer();
  const profile = mkdtempSync(join(tmpdir(), "quorvane-chromium-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: execSync("command -v chromium", { shell: "/bin/sh" }).toString().trim(),
    headless: true,
    viewport: { width: 1380, height: 880 },
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--no-first-run"],
  });
  t.after(async () => {
    await context.close();
    site.server.kill("SIGTERM");
    rmSync(profile, { recursive: true, force: true });
  });
  const held = { cloud: [], local: [] };
  await context.route(`${site.cloud}/**`, (route) => { held.cloud.push(route); });
  await context.route(`${LOCAL}/**`, (route) => { held.local.push(route); });
  const page = await context.newPage();
  const violations = [];
  page.on("console", (m) => { if (/Content Security Policy/i.test(m.text())) violations.push(m.text()); });
  if (clock) {
    // Time stands still from here on except where a test runs it.
    await page.clock.install({ time: 0 });
    await page.clock.pauseAt(1000);
  }
  await page.goto(site.url, { waitUntil: "commit" });
  await until(() => held.cloud.length === 1, "the script's navigation to the cloud origin");
  assert.equal(held.cloud[0].request().url(), `${site.cloud}/`);
  assert.equal(held.cloud[0].request().isNavigationRequest(), true);
  return { page, site, held, violations };
}

const noContent = (route) => route.fulfill({ status: 204 });

async function until(predicate, what, timeout = 5000) {
  const end = Date.now() + timeout;
  while (!(await predicate())) {
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 25));
  }
}

// What shows: the display each element's script set (empty before it set one),
// whether it is rendered at all, and the status text.
const state = (page) => page.evaluate(() => {
  const look = (id) => {
    const element = document.getElementById(id);
    return `${element.style.display || "-"} ${getComputedStyle(element).display === "none" ? "hidden" : "shown"}`;
  };
  return {
    spinner: look("spinner"), retry: look("retry-btn"), offline: look("offline-btn"),
    text: document.getElementById("status-text").textContent,
  };
});

test("the policy admits the script by its hash and the style by its nonce", async (t) => {
  const { page, held, violations } = await open(t);
  await noContent(held.cloud[0]);
  const look = await page.evaluate(() => {
    const color = (sel, prop) => getComputedStyle(document.querySelector(sel))[prop];
    return {
      background: color("body", "backgroundColor"), ring: color(".logo-ring", "borderTopColor"),
      icon: color(".logo-icon", "fill"), title: color(".title", "color"),
    };
  });
  assert.deepEqual(look, {
    background: "rgb(4, 9, 6)", ring: "rgb(16, 185, 129)", icon: "rgb(16, 185, 129)", title: "rgb(240, 253, 244)",
  });
  assert.deepEqual(violations, []);
  // With a hash in script-src, 'unsafe-inline' no longer admits inline handlers.
  const inlineHandlerRan = await page.evaluate(() => {
    const button = document.createElement("button");
    button.setAttribute("onclick", "window.inlineHandlerRan = true");
    document.body.append(button);
    button.click();
    return window.inlineHandlerRan === true;
  });
  assert.equal(inlineHandlerRan, false);
});

test("the page replaces itself with the cloud origin at once and leaves no history", async (t) => {
  const { page, site, held } = await open(t);
  await held.cloud[0].fulfill({ contentType: "text/html", body: "<title>cloud</title><p>workspace</p>" });
  await page.waitForURL(`${site.cloud}/`);
  await page.goBack();
  assert.notEqual(page.url(), site.url);
  assert.equal(await page.locator("#status-text").count(), 0);
});

test("nothing changes for 8000 ms, then the offer with both buttons side by side", async (t) => {
  const { page, held } = await open(t, { clock: true });
  await noContent(held.cloud[0]);
  const connecting = { spinner: "- shown", retry: "- hidden", offline: "- hidden", text: CONNECTING };
  assert.deepEqual(await state(page), connecting);
  await page.clock.runFor(7999);
  assert.deepEqual(await state(page), connecting);
  await page.clock.runFor(1);
  assert.deepEqual(await state(page), OFFERED);

  const retry = await page.locator("#retry-btn").boundingBox();
  const offline = await page.locator("#offline-btn").boundingBox();
  assert.equal(retry.y, offline.y);
  assert.ok(Math.abs(offline.x - (retry.x + retry.width) - 12) < 0.5, `12px apart: ${JSON.stringify({ retry, offline })}`);
  const middle = (retry.x + offline.x + offline.width) / 2;
  assert.ok(Math.abs(middle - 1380 / 2) < 1, `centred at ${middle}`);
  assert.equal(held.cloud.length, 1);
});

test("Retry Connection shows the ring, hides the buttons and navigates 500 ms later, once", async (t) => {
  const { page, held } = await open(t, { clock: true });
  await noContent(held.cloud[0]);
  await page.clock.runFor(8000);
  await page.locator("#retry-btn").click();
  assert.deepEqual(await state(page), RECONNECTED);
  await page.clock.runFor(499);
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(held.cloud.length, 1);
  await page.clock.runFor(1);
  await until(() => held.cloud.length === 2, "the second request");
  assert.equal(held.cloud[1].request().isNavigationRequest(), true);
  await noContent(held.cloud[1]);
  await page.clock.runFor(30000);
  assert.deepEqual(await state(page), RECONNECTED);
  assert.equal(held.cloud.length, 2);
});

test("Connect to Localhost navigates to the development server at once, with no text change", async (t) => {
  const { page, held } = await open(t, { clock: true });
  await noContent(held.cloud[0]);
  await page.clock.runFor(8000);
  await page.locator("#offline-btn").click({ noWaitAfter: true });
  await until(() => held.local.length === 1, "the request for the development server", 2000);
  assert.equal(held.local[0].request().url(), `${LOCAL}/`);
  assert.equal(held.local[0].request().isNavigationRequest(), true);
  await noContent(held.local[0]);
  assert.deepEqual(await state(page), OFFERED);
});
