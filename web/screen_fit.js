// The screen's size and place in the window: the 720 x 400 pixels of the
// VGA text screen as one image of square pixels, as large as the stage
// allows; a whole number of device pixels a pixel when that fills the
// stage nearly as well (within 7%), otherwise each device pixel the
// nearest screen pixel; the box on the device-pixel grid, centred.
//
// This script stands inline in index.html just inside the screen's box,
// before the first screen's picture, so that the picture is sized when it
// is first painted.
window.BrisquellScreenFit = (function () {
    'use strict';

    const Width = 720, Height = 400, WholeScaleShare = 0.93;

    // Sizes and places box in stage; returns the scale (device pixels a
    // screen pixel) and the box's size in CSS pixels, or null when the
    // stage has no size.
    function fit(box, stage) {
        const dpr = window.devicePixelRatio || 1;
        const W = stage.clientWidth, H = stage.clientHeight;
        if (W === 0 || H === 0)
            return null;
        const full = Math.min((W * dpr) / Width, (H * dpr) / Height);
        const whole = Math.floor(full);
        const scale = whole >= 1 && whole / full >= WholeScaleShare ? whole : full;
        const width = Math.min(Math.round(Width * scale), Math.floor(W * dpr)) / dpr;
        const height = Math.min(Math.round(Height * scale), Math.floor(H * dpr)) / dpr;
        const snap = (v) => Math.max(0, Math.round(v * dpr)) / dpr;
        box.style.width = `${width}px`;
        box.style.height = `${height}px`;
        box.style.left = `${snap((W - width) / 2)}px`;
        box.style.top = `${snap((H - height) / 2)}px`;
        return { scale, width, height };
    }

    fit(document.getElementById('screen'), document.getElementById('stage'));
    return { fit };
})();
