// The one key pump under every side: it owns the key decoder, one bounded
// queue of DOS key codes and the wait for the rest of an Esc sequence. A
// side supplies only its wait for bytes (ByteWait), which hands what came to
// feed(), and how long an Esc waits on it.
//
// A key is settled when the decoder has made its codes: a lone Esc after
// the Esc wait, a sequence when its last byte came. pending() settles a key
// half received, so that a pending code is a whole key and no later key is
// mistaken for one.
//
// A full queue: a side takes no more bytes than feedRoom() allows, so the
// rest wait where they are (the terminal, the connection, the page) and no
// key is lost. A key fed past that is dropped whole.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "dos/key_source.h"
#include "keys/key_decoder.h"

// How long an Esc waits for the rest of a sequence on a terminal of this
// host, or the page's.
constexpr int TerminalEscapeWaitMs = 40;

// What a wait for bytes came to.
enum class WaitOutcome {
    Bytes,        // bytes came and were fed
    Nothing,      // the time passed with no byte
    Interrupted,  // the wait ended early (a signal, say): it is to be waited again
    End,          // no byte will ever come
};

// What a side says before the pump waits in next(): a value to give now in
// place of a key (a door's limits), or how long until it may have one.
struct DueBeforeWait {
    static constexpr int None = 0;
    int code = None;  // KeyIdleWarning, KeyTimeWarning, KeyTimeUp or KeyEndOfInput; None: nothing due
    int inMs = -1;    // with None: until something may be due; -1: never
};

class ByteWait {
public:
    virtual ~ByteWait() = default;
    // Waits up to ms milliseconds (-1: for ever; 0: takes only what is
    // there) for bytes, and feeds what came to the pump.
    virtual WaitOutcome wait(int ms) = 0;
    virtual DueBeforeWait due() { return {}; }
};

class KeyPump final : public KeySource {
public:
    static constexpr std::size_t Capacity = 4096;

    KeyPump(ByteWait& side, int escapeWaitMs, const KeyDecoder& decoder = {});

    // Decodes bytes into the queue; returns how many codes came of them.
    std::size_t feed(const std::uint8_t* bytes, std::size_t n);
    // How many bytes may be fed now without a key being lost.
    std::size_t feedRoom() const { return (Capacity - queued()) / sizeof(KeyCodes::code); }
    std::size_t queued() const { return tail_ - head_; }
    // The terminal's character set, once known; bytes fed later are read in it.
    void setCharset(KeyCharset charset) { decoder_.charset = charset; }

    int next() override;
    bool pending() override;

private:
    void push(const KeyCodes& k);
    void settle() { push(finishKeyDecoding(decoder_)); }

    ByteWait& side_;
    int escapeWaitMs_;
    KeyDecoder decoder_;
    std::array<std::uint8_t, Capacity> queue_{};
    std::size_t head_ = 0, tail_ = 0;
    bool ended_ = false;
};
