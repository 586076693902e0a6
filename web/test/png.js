// Reads the PNG files of the tests (8-bit RGB or RGBA, as Chromium's
// screenshots and the content tool's pictures are; or a palette of 1 to 8
// bits a pixel, as the site's are), not interlaced, into
// {width, height, pixel(x, y) -> 0xRRGGBB}.
'use strict';

const assert = require('node:assert/strict');
const zlib = require('node:zlib');

function decodePng(file) {
    assert.equal(file.readUInt32BE(0), 0x89504e47, 'a PNG file');
    let width = 0, height = 0, channels = 0, depth = 8, palette = null;
    const data = [];
    for (let at = 8; at < file.length;) {
        const length = file.readUInt32BE(at);
        const type = file.toString('latin1', at + 4, at + 8);
        const body = file.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            depth = body[8];
            assert.equal(body[12], 0, 'not interlaced');
            channels = { 2: 3, 3: 1, 6: 4 }[body[9]];
            assert.ok(channels, `colour type ${body[9]}`);
            assert.ok(depth === 8 || body[9] === 3, `${depth} bits a channel`);
        } else if (type === 'PLTE') {
            palette = body;
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(data));
    const stride = Math.ceil((width * channels * depth) / 8);
    const bpp = Math.max(1, (channels * depth) / 8);
    const out = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const row = out.subarray(y * stride, (y + 1) * stride);
        const above = y > 0 ? out.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; ++i) {
            const a = i >= bpp ? row[i - bpp] : 0;
            const b = above[i];
            const c = i >= bpp ? above[i - bpp] : 0;
            let v = line[i];
            if (filter === 1)
                v += a;
            else if (filter === 2)
                v += b;
            else if (filter === 3)
                v += (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            row[i] = v & 0xff;
        }
    }
    return {
        width, height,
        pixel(x, y) {
            if (palette) {
                const bit = x * depth;
                const index = (out[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
                return (palette[3 * index] << 16) | (palette[3 * index + 1] << 8) | palette[3 * index + 2];
            }
            const i = y * stride + x * channels;
            return (out[i] << 16) | (out[i + 1] << 8) | out[i + 2];
        },
    };
}

module.exports = { decodePng };
