// An exported web gallery in Debian's Chromium, opened from disk: the index page leads to page
// 1, a thumbnail opens the lightbox, next and previous step and wrap, Escape closes it, the
// navigation bar leads on, a hostile caption stays text, the float layout fits the window at
// every breakpoint. Nothing may be fetched from the network but the web-font stylesheet
// (answered empty) and, in the hosted run, jQuery 1.9.1.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

// CTest reads this exit code as "skipped".
const SKIP = 77;
function skip(why) {
    console.log(`SKIPPED: ${why}`);
    process.exit(SKIP);
}

// package.json pins playwright-core 1.61.1, the last release that runs on Node.js 18, Debian 12's own.
if (Number(process.versions.node.split('.')[0]) < 18)
    skip(`playwright-core 1.61.1 needs Node.js 18 or later; this is ${process.version}`);
let chromium;
try {
    ({ chromium } = await import('playwright-core'));
} catch {
    skip('playwright-core is not installed in the build folder: tools/test installs it');
}

const exporter = process.env.KORV_GALLERY_EXPORTER;
const browserPath = process.env.KORV_CHROMIUM ?? '/usr/bin/chromium';
const jQueryHost = 'jquery.korvalume.test';
const hostedJQuery = readFileSync(createRequire(import.meta.url).resolve('jquery/jquery.min.js'));

// Exports the test gallery in both layouts through the program's window into a new folder.
function exportGalleries(extraEnv = {}) {
    const folder = mkdtempSync(join(tmpdir(), 'korv-web-'));
    const run = spawnSync(exporter, [], {
        env: { ...process.env, QT_QPA_PLATFORM: 'offscreen', KORV_GALLERY_EXPORT_TO: folder, ...extraEnv },
        encoding: 'utf8',
    });
    assert.equal(run.status, 0, `the export failed:\n${run.stdout}\n${run.stderr}`);
    return folder;
}

// A page of a new browser, with every request and error it meets recorded.
async function openBrowser() {
    const browser = await chromium.launch({ executablePath: browserPath, args: ['--no-sandbox'] });
    const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
    const problems = [];
    await context.route(/^https?:/, (route) => {
        const url = new URL(route.request().url());
        if (url.pathname === '/css' && url.searchParams.has('family'))
            return route.fulfill({ status: 200, contentType: 'text/css', body: '' });
        if (url.host === jQueryHost && url.pathname === '/ajax/libs/jquery/1.9.1/jquery.min.js')
            return route.fulfill({ status: 200, contentType: 'text/javascript', body: hostedJQuery });
        problems.push(`request to ${url}`);
        return route.abort();
    });
    const page = await context.newPage();
    page.setDefaultTimeout(15000);
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error')
            problems.push(`console: ${message.text()}`);
    });
    return { browser, page, problems };
}

const shownImage = (page) =>
    page.waitForFunction(() => {
        const image = document.querySelector('.qvLMlightbox img');
        return image && image.complete && image.naturalWidth > 0 ? image.getAttribute('src') : false;
    }).then((handle) => handle.jsonValue());

// Every picture of the page and of the open lightbox's buttons, and the loading picture.
const unloadedPictures = (page) =>
    page.evaluate(async () => {
        const buttonPictures = [...document.querySelectorAll('.qvLMlightbox_button')].map((button) =>
            getComputedStyle(button).backgroundImage.replace(/^url\("?|"?\)$/g, ''));
        const sources = [...document.images].map((image) => image.src)
            .concat(buttonPictures, [new URL('QVlmlightbox/loading.gif', document.baseURI).href]);
        const loads = sources.map((source) => new Promise((resolve) => {
            const probe = new Image();
            probe.onload = () => resolve(probe.naturalWidth > 0 ? null : source);
            probe.onerror = () => resolve(source);
            probe.src = source;
        }));
        return (await Promise.all(loads)).filter(Boolean);
    });

async function useTheLightbox(page, folder, layout) {
    await page.goto(pathToFileURL(join(folder, layout, 'index.html')).href);
    await page.waitForURL(/\/myIndex\.html$/);
    const links = await page.$$eval('.qvLMimg a', (all) => all.map((link) => link.getAttribute('href')));
    assert.equal(links.length, 2, layout);

    await page.click('.qvLMimg a >> nth=0');
    assert.equal(await shownImage(page), links[0]);
    assert.ok(await page.evaluate(() => document.body.classList.contains('blurred')));
    // The hostile caption is the first photo's, shown as text.
    assert.match(await page.textContent('.qvLMlightbox_caption p'), /<script>window\.hit=1<\/script>/);
    assert.equal(await page.evaluate(() => typeof window.hit), 'undefined');
    assert.deepEqual(await unloadedPictures(page), [], layout);

    await page.click('.qvLMlightbox_nav_next');
    assert.equal(await shownImage(page), links[1]);
    await page.click('.qvLMlightbox_nav_next');
    assert.equal(await shownImage(page), links[0]);
    await page.click('.qvLMlightbox_nav_prev');
    assert.equal(await shownImage(page), links[1]);
    await page.keyboard.press('ArrowLeft');
    assert.equal(await shownImage(page), links[0]);

    await page.keyboard.press('Escape');
    assert.equal(await page.$('.qvLMlightbox'), null);
    assert.equal(await page.evaluate(() => document.body.classList.contains('blurred')), false);

    await page.click('#navBar a >> nth=1');
    await page.waitForURL(/\/myIndex2\.html$/);
    assert.equal((await page.$$('.qvLMimg a')).length, 1);
    assert.deepEqual(await unloadedPictures(page), [], layout);
}

test('the exported gallery works offline in both layouts', async () => {
    const folder = exportGalleries();
    const { browser, page, problems } = await openBrowser();
    try {
        for (const layout of ['float', 'grid'])
            await useTheLightbox(page, folder, layout);
        assert.deepEqual(problems, []);
    } finally {
        await browser.close();
        rmSync(folder, { recursive: true, force: true });
    }
});

test('the lightbox works with the hosted jQuery 1.9.1', async () => {
    const folder = exportGalleries({ KORV_GALLERY_JQUERY_HOST: jQueryHost });
    const { browser, page, problems } = await openBrowser();
    try {
        await useTheLightbox(page, folder, 'float');
        assert.equal(await page.evaluate(() => window.jQuery.fn.jquery), '1.9.1');
        assert.deepEqual(problems, []);
    } finally {
        await browser.close();
        rmSync(folder, { recursive: true, force: true });
    }
});

test('the float layout fits the window at every breakpoint', async () => {
    const folder = exportGalleries();
    const { browser, page, problems } = await openBrowser();
    try {
        await page.goto(pathToFileURL(join(folder, 'float', 'myIndex.html')).href);
        for (const width of [1280, 1024, 800, 480]) {
            await page.setViewportSize({ width, height: 800 });
            const fit = await page.evaluate(() => ({
                innerWidth,
                scrollWidth: document.documentElement.scrollWidth,
                boxes: [...document.querySelectorAll('.qvLMimg img')].map((image) => {
                    const box = image.getBoundingClientRect();
                    return { left: box.left, right: box.right };
                }),
            }));
            assert.ok(fit.scrollWidth <= fit.innerWidth, `${width} px: the page is ${fit.scrollWidth} px wide`);
            assert.equal(fit.boxes.length, 2, `${width} px`);
            for (const box of fit.boxes)
                assert.ok(box.left >= 0 && box.right <= fit.innerWidth,
                    `${width} px: a thumbnail lies at ${box.left} to ${box.right}`);
        }
        assert.deepEqual(problems, []);
    } finally {
        await browser.close();
        rmSync(folder, { recursive: true, force: true });
    }
});
