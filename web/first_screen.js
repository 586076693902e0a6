// The first screen, painted as soon as the page has come, before the
// reader's module: the cells of the first intro screen as the content tool
// draws it, and the glyphs of the VGA font they use, written in here by the
// build (web/tools/site_pictures.py, which checks that they give the tool's
// own picture of the screen, pixel for pixel). Drawn as screen_canvas.js
// draws every screen after it, blinking text in its shown phase; the
// reader's own drawing of the same screen then leaves every pixel as it is.
(function () {
    'use strict';

    const Cells = ''; // each cell's CP437 byte, then its attribute, in hex
    const Glyphs = ''; // each byte the cells use, then its 16 rows, in hex
    const canvas = document.querySelector('#screen canvas');
    if (Cells === '' || !canvas.getContext || (location.hash.startsWith('#/') && location.hash !== '#/intro/1'))
        return;
    const Vga = [0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff];
    const font = {};
    for (let i = 0; i < Glyphs.length; i += 34)
        font[parseInt(Glyphs.substr(i, 2), 16)] = Glyphs.substr(i + 2, 32);
    const g = canvas.getContext('2d', { alpha: false });
    const image = g.createImageData(720, 400);
    const px = image.data;
    for (let i = 0; i < 2000; ++i) {
        const ch = parseInt(Cells.substr(4 * i, 2), 16), attr = parseInt(Cells.substr(4 * i + 2, 2), 16);
        const fg = Vga[attr & 15], bg = Vga[(attr >> 4) & 7], glyph = font[ch];
        const x0 = (i % 80) * 9, y0 = Math.floor(i / 80) * 16;
        for (let y = 0; y < 16; ++y) {
            const bits = parseInt(glyph.substr(2 * y, 2), 16);
            for (let x = 0; x < 9; ++x) {
                const on = x < 8 ? bits & (0x80 >> x) : ch >= 0xc0 && ch <= 0xdf && bits & 1;
                const c = on ? fg : bg, at = 4 * ((y0 + y) * 720 + x0 + x);
                px[at] = c >> 16;
                px[at + 1] = (c >> 8) & 0xff;
                px[at + 2] = c & 0xff;
                px[at + 3] = 0xff;
            }
        }
    }
    g.putImageData(image, 0, 0);
    canvas.hidden = false;
})();
