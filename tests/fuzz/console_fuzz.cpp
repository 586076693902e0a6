// libFuzzer target for the three parts that take outside bytes: the
// escape-sequence interpreter, the window services and the key decoder.
// The first byte chooses the part; the rest is its input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/ansi.h"
#include "dos/console.h"
#include "dos/services.h"
#include "keys/key_decoder.h"

namespace {

void checkScreen(const Screen& s)
{
    if (s.row < 0 || s.row >= ScreenRows || s.col < 0 || s.col >= ScreenCols)
        __builtin_trap();
    if (!rectOnScreen(s.window))
        __builtin_trap();
}

void interpreter(const std::uint8_t* data, std::size_t size)
{
    Screen s;
    AnsiState st;
    // in two pieces, split where the data says, so sequences cross writes
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    ansiFeed(st, s, data, cut);
    checkScreen(s);
    ansiFeed(st, s, data + cut, size - cut);
    checkScreen(s);
}

// Each operation takes an opcode byte and its arguments from the data.
void windowServices(const std::uint8_t* data, std::size_t size)
{
    resetConsole({});
    std::vector<std::uint8_t> buffer(ScreenCols * ScreenRows * 2);
    std::size_t i = 0;
    auto next = [&]() -> int { return i < size ? data[i++] : 0; };
    while (i < size) {
        switch (next() % 8) {
        case 0: {
            const int l = next() % 90, t = next() % 30, r = next() % 90, b = next() % 30;
            setTextWindow(l, t, r, b);
            break;
        }
        case 1: clearWindow(); break;
        case 2: setTextColor(next()); break;
        case 3: setTextBackground(next()); break;
        case 4: {
            std::string text;
            for (int n = next() % 64; n > 0 && i < size; --n)
                if (const int c = next())
                    text += static_cast<char>(c);
            writeInWindow(text.c_str());
            break;
        }
        case 5: {
            const Rect w = consoleScreen().window;
            saveRect(w.left, w.top, w.right, w.bottom, buffer.data());
            break;
        }
        case 6: {
            const Rect w = consoleScreen().window;
            restoreRect(w.left, w.top, w.right, w.bottom, buffer.data());
            break;
        }
        case 7: {
            std::string text;
            for (int n = next() % 16; n > 0 && i < size; --n)
                if (const int c = next())
                    text += static_cast<char>(c);
            printInWindow("%s", text.c_str());
            break;
        }
        }
        checkScreen(consoleScreen());
    }
}

void keyDecoder(const std::uint8_t* data, std::size_t size)
{
    KeyDecoder d;
    d.charset = static_cast<KeyCharset>(size % 3);
    int codes = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const KeyCodes k = decodeKeyByte(d, data[i]);
        // a key is one plain code or an extended one (0 and a scan code); an
        // Esc that started no sequence may stand before the key after it
        const bool escFirst = k.count >= 2 && k.code[0] == key::Esc;
        const int keyCodes = k.count - (escFirst ? 1 : 0);
        const bool keyWhole = keyCodes <= 1 || (keyCodes == 2 && k.code[escFirst ? 1 : 0] == 0);
        if (k.count < 0 || k.count > 3 || !keyWhole)
            __builtin_trap();
        codes += k.count;
    }
    codes += finishKeyDecoding(d).count;
    if (!keyDecoderIdle(d) || static_cast<std::size_t>(codes) > 2 * size + 1)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    switch (data[0] % 3) {
    case 0: interpreter(data + 1, size - 1); break;
    case 1: windowServices(data + 1, size - 1); break;
    case 2: keyDecoder(data + 1, size - 1); break;
    }
    return 0;
}
