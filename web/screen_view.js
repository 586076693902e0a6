// How the page shows the terminal's 80 x 25 cells: drawn on a canvas by
// xterm.js's canvas renderer, whose block elements, shades and box lines are
// exact rectangles of whole device pixels (its own glyphs, not the font's),
// so that stacked blocks and backgrounds join with no seam at any size.
//
// The screen is as large as the window allows with the font's own aspect,
// its canvases shown at exactly one canvas pixel a device pixel and placed
// on the device-pixel grid (a canvas scaled by the browser, or set half a
// pixel off, blends its rows at the joins).
//
// The cursor shows only where the reader shows it (the reader turns it on
// for a line it takes typed text into), and blinks there unless the reader
// asked for reduced motion. Nothing else on the page animates: between key
// presses the page costs nothing but the reader's own blinking text.
//
// For printing, the screen as it stands is put in one picture fitted to the
// page, colours and all.
window.BrisquellScreenView = (function () {
    'use strict';

    const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');

    function create(term, box, stage) {
        let renderer = 'dom';
        let cursorShown = true;
        const MinFontSize = 6;
        let fitting = false, fittedTo = null;

        // The screen's size in CSS pixels at a font size, worked out as the
        // renderer measures its cells (the font's advance and line height,
        // in whole device pixels).
        const measure = document.createElement('canvas').getContext('2d');
        function predicted(size) {
            const dpr = window.devicePixelRatio || 1;
            measure.font = `${size}px ${term.options.fontFamily}`;
            const m = measure.measureText('W');
            return {
                width: term.cols * Math.floor(m.width * dpr) / dpr,
                height: term.rows * Math.ceil((m.fontBoundingBoxAscent + m.fontBoundingBoxDescent) * dpr) / dpr,
            };
        }
        const fitsStage = (c) => c.width <= stage.clientWidth && c.height <= stage.clientHeight;

        // The font's own cell aspect: its advance against the height of a
        // line of it as the page lays text out.
        function fontAspect() {
            const line = document.createElement('span');
            line.style.cssText = `position:absolute;visibility:hidden;font:100px ${term.options.fontFamily};line-height:normal`;
            line.textContent = 'W';
            document.body.appendChild(line);
            const height = line.getBoundingClientRect().height;
            line.remove();
            measure.font = `100px ${term.options.fontFamily}`;
            return measure.measureText('W').width / height;
        }

        // The terminal set once to the font size that fits by that measure:
        // the widest cells that fit, at the size (in tenths of a pixel) whose
        // cells in whole device pixels come nearest the font's own aspect.
        // fit() then checks it against the renderer's own cells.
        const tenths = (size) => Math.round(size * 10) / 10;
        function guessFontSize() {
            if (!(predicted(100).width > 0))
                return;
            const aspect = fontAspect();
            let best = MinFontSize, bestWidth = 0, bestOff = Infinity;
            for (let size = MinFontSize; size <= 400; size = tenths(size + 0.1)) {
                const c = predicted(size);
                if (!fitsStage(c))
                    break;
                const off = Math.abs((c.width / term.cols) / (c.height / term.rows) - aspect);
                if (c.width > bestWidth || (c.width === bestWidth && off < bestOff - 1e-9)) {
                    best = size;
                    bestWidth = c.width;
                    bestOff = off;
                }
            }
            term.options.fontSize = best;
        }

        function open() {
            guessFontSize();
            term.open(box);
            // ?renderer=dom keeps the terminal's DOM rows, to compare with.
            if (new URLSearchParams(location.search).get('renderer') !== 'dom') {
                try {
                    term.loadAddon(new window.CanvasAddon.CanvasAddon());
                    renderer = 'canvas';
                } catch (e) {
                    // No 2D canvas: the terminal's own DOM rows, seams and all.
                    console.warn('the canvas renderer is not available: ' + e.message);
                }
            }
            // Whether the reader shows the cursor (DECTCEM), passed on to the terminal too.
            term.parser.registerCsiHandler({ prefix: '?', final: 'h' }, (params) => {
                if (params.includes(25))
                    showCursor(true);
                return false;
            });
            term.parser.registerCsiHandler({ prefix: '?', final: 'l' }, (params) => {
                if (params.includes(25))
                    showCursor(false);
                return false;
            });
            reducedMotion.addEventListener('change', () => showCursor(cursorShown));
            showCursor(false);
            fit();
            window.addEventListener('resize', fit);
            // A move to a screen of another pixel density (or a zoom) leaves the window's size alone.
            watchDensity();
            window.addEventListener('beforeprint', snapshotForPrint);
        }

        function showCursor(shown) {
            cursorShown = shown;
            const blink = shown && !reducedMotion.matches;
            if (term.options.cursorBlink !== blink)
                term.options.cursorBlink = blink;
        }

        function watchDensity() {
            const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
            query.addEventListener('change', () => {
                fit();
                watchDensity();
            }, { once: true });
        }

        // The screen's size in device pixels: whole cells as the renderer
        // has worked them out for the current font and pixel density. (Not
        // its canvases' size: the renderer sizes those to the device pixels
        // their boxes cover, which is what place() sets from this.)
        function deviceSize() {
            const dims = term._core && term._core._renderService && term._core._renderService.dimensions;
            if (dims && dims.device.cell.width > 0)
                return { width: dims.device.cell.width * term.cols, height: dims.device.cell.height * term.rows };
            const canvas = box.querySelector('.xterm-screen canvas');
            if (canvas)
                return { width: canvas.width, height: canvas.height };
            const inner = box.querySelector('.xterm-screen');
            const dpr = window.devicePixelRatio || 1;
            return { width: Math.round(inner.offsetWidth * dpr), height: Math.round(inner.offsetHeight * dpr) };
        }

        // Shows the canvases at one canvas pixel a device pixel, the screen
        // centred in the stage on the device-pixel grid.
        function place() {
            const dpr = window.devicePixelRatio || 1;
            const size = deviceSize();
            const width = size.width / dpr, height = size.height / dpr;
            box.style.setProperty('--screen-width', `${width}px`);
            box.style.setProperty('--screen-height', `${height}px`);
            const snap = (v) => Math.max(0, Math.round(v * dpr)) / dpr;
            box.style.left = `${snap((stage.clientWidth - width) / 2)}px`;
            box.style.top = `${snap((stage.clientHeight - height) / 2)}px`;
            return { width, height };
        }

        // The largest font size whose screen fits the stage, a step a frame.
        let fitRun = 0;
        const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
        // Sets the font size; resolves once the canvases have taken the size
        // the renderer worked out for it.
        async function setFontSize(size) {
            term.options.fontSize = size;
            await settled();
        }
        async function settled() {
            const matches = () => {
                const want = deviceSize();
                return Array.from(box.querySelectorAll('.xterm-screen canvas'))
                    .every((c) => c.width === want.width && c.height === want.height);
            };
            for (let i = 0; i < 60; ++i) {
                if (matches())
                    return;
                place();
                await frame();
            }
        }
        async function fit() {
            if (!box.querySelector('.xterm-screen'))
                return;
            const run = ++fitRun;
            fitting = true;
            try {
                const guess = term.options.fontSize;
                guessFontSize();
                if (term.options.fontSize !== guess)
                    await settled();
                await fitSteps(run);
            } finally {
                if (run === fitRun) {
                    await settled();
                    place();
                    fittedTo = { width: window.innerWidth, height: window.innerHeight, dpr: window.devicePixelRatio };
                    fitting = false;
                }
            }
        }
        async function fitSteps(run) {
            let fits = 0, tooLarge = Infinity;
            for (let step = 0; step < 32 && run === fitRun; ++step) {
                const size = term.options.fontSize;
                const { width, height } = place();
                if (width === 0)
                    return;
                const W = stage.clientWidth, H = stage.clientHeight;
                if (width <= W && height <= H) {
                    fits = Math.max(fits, size);
                    // the measure agrees with the renderer: its choice stands
                    const p = predicted(size), dpr = window.devicePixelRatio || 1;
                    if (Math.round(p.width * dpr) === Math.round(width * dpr) &&
                        Math.round(p.height * dpr) === Math.round(height * dpr))
                        return;
                } else {
                    tooLarge = Math.min(tooLarge, size);
                }
                if (size === MinFontSize && fits === 0)
                    return;  // smaller than this is not legible anyway
                if (tooLarge === fits + 1) {
                    if (size !== fits)
                        await setFontSize(fits);
                    return;
                }
                let next = Math.floor(size * Math.min(W / width, H / height));
                next = Math.max(MinFontSize, Math.min(tooLarge - 1, Math.max(fits + 1, next)));
                if (next === size)
                    next = fits === size ? size + 1 : size - 1;
                await setFontSize(next);
            }
        }

        // The screen as it stands, in one picture for the printed page.
        function snapshotForPrint() {
            const picture = document.getElementById('print-screen');
            if (!picture)
                return;
            const layers = Array.from(box.querySelectorAll('.xterm-screen canvas'));
            if (layers.length === 0)
                return;
            const whole = document.createElement('canvas');
            whole.width = layers[0].width;
            whole.height = layers[0].height;
            const g = whole.getContext('2d');
            g.fillStyle = term.options.theme.background;
            g.fillRect(0, 0, whole.width, whole.height);
            for (const layer of layers)
                if (!layer.classList.contains('xterm-cursor-layer'))
                    g.drawImage(layer, 0, 0);
            picture.src = whole.toDataURL('image/png');
        }

        return {
            open,
            fit,
            snapshotForPrint,
            // How the screen is drawn and what the cursor does, for tests.
            state() {
                return { renderer, cursorShown, cursorBlink: term.options.cursorBlink, reducedMotion: reducedMotion.matches,
                    fitted: !fitting, fittedTo };
            },
        };
    }

    return { create };
})();
