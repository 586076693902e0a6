// The screen, painted from the console's cells: the module hands the page
// the cells that changed (CP437 byte and attribute) and the VGA 8 x 16
// font; each cell is drawn into one canvas of 720 x 400 pixels, nine pixels
// a column (the ninth repeats the eighth for the line-drawing bytes 0xC0 to
// 0xDF, blank for every other byte), sixteen a row, in the VGA's sixteen
// colours: the same picture as the content tool's PNGs, pixel for pixel.
//
// The canvas is shown as one image, as large as the window allows with
// square pixels, never smoothed, on the device-pixel grid
// (screen_fit.js), so that the art joins with no seam at any size.
//
// Blinking cells blink, 229 ms in each phase, as on the VGA; the cursor (an
// underline in the cell's colour) shows only where the reader shows it, and
// blinks there. Under reduced motion neither blinks: blinking text stays in
// its shown phase, the cursor steady. Between blinks nothing is drawn.
//
// Over the canvas lies a text layer of the 25 rows, transparent, each row
// stretched to the canvas's width: what a selection takes and copies, and
// what assistive technology reads. The page's first screen, before the
// module has come, is painted into the same canvas from the cells the build
// put in index.html (first_screen.js), its rows in the text layer; the
// module's first drawing of the same screen changes no pixel of it.
//
// This script stands inline in index.html, after the screen's markup.
window.BrisquellScreen = (function () {
    'use strict';

    const Cols = 80, Rows = 25, CellWidth = 9, CellHeight = 16;
    const Width = Cols * CellWidth, Height = Rows * CellHeight;
    // The VGA's sixteen colours in attribute order (brown is dark yellow).
    const Vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];

    const reducedMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
    const littleEndian = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1;
    const pixelOf = (rgb) => (littleEndian
        ? (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | (rgb >> 16)) >>> 0
        : ((rgb << 8) | 0xff) >>> 0);
    const VgaPixels = Vga.map(pixelOf);
    const extendsIntoNinthColumn = (ch) => ch >= 0xc0 && ch <= 0xdf;

    function create(box, stage) {
        const canvas = box.querySelector('canvas');
        const layer = box.querySelector('.screen-rows');
        const g = canvas.getContext('2d', { alpha: false });
        const image = g.createImageData(Width, Height);
        const pixels = new Uint32Array(image.data.buffer);

        // The cells as the page holds them: byte and attribute; the font and
        // the characters the bytes are, once the module has handed them.
        const chars = new Uint8Array(Cols * Rows).fill(0x20);
        const attrs = new Uint8Array(Cols * Rows).fill(0x07);
        let font = null, unicode = null, blinkHalfPeriodMs = 229;
        let cursor = { row: 0, col: 0, shown: false };
        let blinkOn = true, cursorOn = true, blinkTimer = null, stopped = false;
        let dirty = new Set(), rowsDirty = true, painted = false;
        let scale = 1, fittedTo = null;
        const listeners = [];

        function drawCell(i, hideBlink) {
            const ch = chars[i], attr = attrs[i];
            const fg = VgaPixels[attr & 0x0f], bg = VgaPixels[(attr >> 4) & 0x07];
            const ink = (attr & 0x80) && hideBlink ? bg : fg;
            const x0 = (i % Cols) * CellWidth, y0 = Math.floor(i / Cols) * CellHeight;
            const glyph = ch * 16, ninth = extendsIntoNinthColumn(ch);
            const underline = cursor.shown && cursorOn && i === cursor.row * Cols + cursor.col;
            for (let y = 0; y < CellHeight; ++y) {
                const bits = underline && y >= 14 ? 0xff : font[glyph + y];
                let at = (y0 + y) * Width + x0;
                for (let x = 0; x < 8; ++x)
                    pixels[at++] = bits & (0x80 >> x) ? ink : bg;
                pixels[at] = ninth || (underline && y >= 14) ? (bits & 1 ? ink : bg) : bg;
            }
        }

        const blinks = () => !reducedMotion.matches && !stopped;
        // Draws the cells that changed since the last call; the canvas shows
        // them with the browser's next frame.
        function paint() {
            if (!font || (dirty.size === 0 && !rowsDirty))
                return;
            for (const i of dirty)
                drawCell(i, blinks() && !blinkOn);
            dirty.clear();
            g.putImageData(image, 0, 0);
            if (rowsDirty)
                writeRows();
            rowsDirty = false;
            if (!painted) {
                painted = true;
                canvas.hidden = false;
            }
            scheduleBlink();
            for (const fn of listeners)
                fn();
        }

        // The blink's timer runs only while something on the screen blinks.
        function scheduleBlink() {
            const needed = blinks() && (cursor.shown || attrs.some((a) => a & 0x80));
            if (needed && blinkTimer === null)
                blinkTimer = setInterval(tick, blinkHalfPeriodMs);
            else if (!needed && blinkTimer !== null) {
                clearInterval(blinkTimer);
                blinkTimer = null;
                blinkOn = cursorOn = true;
            }
        }
        function tick() {
            blinkOn = !blinkOn;
            cursorOn = !cursorOn;
            for (let i = 0; i < attrs.length; ++i)
                if (attrs[i] & 0x80)
                    dirty.add(i);
            markCursor();
            paint();
        }
        function markCursor() {
            if (cursor.shown)
                dirty.add(cursor.row * Cols + cursor.col);
        }
        function redrawAll() {
            for (let i = 0; i < chars.length; ++i)
                dirty.add(i);
        }
        reducedMotion.addEventListener('change', () => {
            blinkOn = cursorOn = true;
            redrawAll();
            scheduleBlink();
            paint();
        });

        // The rows as text: the byte's character, NUL and 0xFF as blanks.
        function rowText(row) {
            let text = '';
            for (let i = row * Cols; i < (row + 1) * Cols; ++i) {
                const ch = chars[i];
                text += ch === 0 || ch === 0xff || !unicode ? ' ' : String.fromCodePoint(unicode[ch]);
            }
            return text;
        }
        function rows() {
            const all = [];
            for (let y = 0; y < Rows; ++y)
                all.push(rowText(y));
            return all;
        }
        function writeRows() {
            const lines = layer.children;
            for (let y = 0; y < Rows; ++y) {
                const text = rowText(y);
                if (lines[y].textContent !== text)
                    lines[y].textContent = text;
            }
        }

        // The canvas as large as the stage allows, on the device-pixel grid;
        // the text layer's rows stretched over it.
        const measure = document.createElement('canvas').getContext('2d');
        function fit() {
            const fitted = BrisquellScreenFit.fit(box, stage);
            if (!fitted)
                return;
            const { width, height } = fitted;
            scale = fitted.scale;
            const dpr = window.devicePixelRatio || 1;
            // the rows: a row of the font as tall as a cell, stretched to the width
            const rowHeight = height / Rows;
            const size = rowHeight * 0.9;
            measure.font = `${size}px monospace`;
            const advance = measure.measureText('M'.repeat(Cols)).width;
            layer.style.fontSize = `${size}px`;
            layer.style.lineHeight = `${rowHeight}px`;
            layer.style.width = `${advance}px`;
            layer.style.transform = advance > 0 ? `scaleX(${width / advance})` : '';
            fittedTo = { width: window.innerWidth, height: window.innerHeight, dpr };
        }
        function watchDensity() {
            const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
            query.addEventListener('change', () => {
                fit();
                watchDensity();
            }, { once: true });
        }
        window.addEventListener('resize', fit);
        if (window.ResizeObserver)
            new ResizeObserver(fit).observe(stage);
        watchDensity();
        fit();

        // The screen as it stands, in one picture for the printed page.
        function snapshotForPrint() {
            const picture = document.getElementById('print-screen');
            if (picture && painted)
                picture.src = canvas.toDataURL('image/png');
        }
        window.addEventListener('beforeprint', snapshotForPrint);

        // A copy of rows of the screen: their text, without the blanks that
        // pad each row to the screen's width.
        document.addEventListener('copy', (e) => {
            const selection = document.getSelection();
            if (!selection || selection.isCollapsed || !layer.contains(selection.anchorNode) || !e.clipboardData)
                return;
            e.clipboardData.setData('text/plain', selection.toString().replace(/ +$/gm, ''));
            e.preventDefault();
        });

        return {
            // What the module draws with (browser/browser_session.cpp).
            begin(info) {
                font = info.font;
                unicode = info.unicode;
                blinkHalfPeriodMs = info.blinkHalfPeriodMs;
            },
            // Takes the module's changed cells in; paint() draws them.
            take(changes, row, col, shown) {
                for (const c of changes) {
                    const i = c >>> 16;
                    chars[i] = (c >>> 8) & 0xff;
                    attrs[i] = c & 0xff;
                    dirty.add(i);
                }
                if (changes.length > 0)
                    rowsDirty = true;
                if (row !== cursor.row || col !== cursor.col || shown !== cursor.shown) {
                    markCursor();
                    cursor = { row, col, shown };
                    cursorOn = true;
                    markCursor();
                }
            },
            paint,
            // The reader has ended: nothing blinks any more, blinking text
            // stays in its shown phase.
            stop() {
                stopped = true;
                blinkOn = cursorOn = true;
                redrawAll();
                scheduleBlink();
                paint();
            },
            rows,
            cursor: () => ({ row: cursor.row, col: cursor.col }),
            // One cell: its text, its colours as 24-bit values, whether it blinks.
            cell(row, col) {
                const i = row * Cols + col;
                return { text: rowText(row)[col], fg: Vga[attrs[i] & 0x0f], bg: Vga[(attrs[i] >> 4) & 0x07],
                    blink: (attrs[i] & 0x80) !== 0, ch: chars[i], attr: attrs[i] };
            },
            // After each drawing of the screen (a key, a blink).
            onPaint: (fn) => listeners.push(fn),
            fit,
            snapshotForPrint,
            // How the screen is drawn, for tests.
            state() {
                return { renderer: 'canvas', cursorShown: cursor.shown, cursorBlink: cursor.shown && blinks(),
                    blinkOn, reducedMotion: reducedMotion.matches, fitted: fittedTo !== null, fittedTo, scale,
                    painted };
            },
            canvas,
        };
    }

    return { create, Width, Height };
})();
